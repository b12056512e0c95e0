// ListView: a Selector that shows each item of its source in a realised
// container. A container's tree comes from the ItemTemplate; when the template's
// root registered a component (IDataTemplateComponent, or else an
// IDataTemplateExtension), the list drives it in phases 0, 1, 2 ... until it
// answers -1 (all realised items through phase 0 first, then phase 1, ...).
// Containers of removed items are recycled for later items. A realised root is
// Loaded after its phase 0. Clicks on items raise ItemClick when enabled.
#pragma once

#include "xaml/interface_macros.h"
#include "xaml/selectors.h"

namespace xaml {

XAML_NAMED_INTERFACE(IItemClickEventArgs, "Microsoft.UI.Xaml.Controls.IItemClickEventArgs")

class ItemClickEventArgs final
    : public rt::composes<ItemClickEventArgs, RoutedEventArgs, IItemClickEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ItemClickEventArgs";
    explicit ItemClickEventArgs(rt::com_ptr<rt::IInspectable> clickedItem)
        : m_clickedItem(std::move(clickedItem)) {}
    rt::com_ptr<rt::IInspectable> ClickedItem() const { return m_clickedItem; }

  private:
    rt::com_ptr<rt::IInspectable> m_clickedItem;
};

using ItemClickEventHandler =
    rt::delegate<rt::com_ptr<rt::IInspectable>, rt::com_ptr<ItemClickEventArgs>>;

XAML_NAMED_INTERFACE(IContainerContentChangingEventArgs,
                     "Microsoft.UI.Xaml.Controls.IContainerContentChangingEventArgs")

class ContainerContentChangingEventArgs final
    : public rt::implements<ContainerContentChangingEventArgs, IContainerContentChangingEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ContainerContentChangingEventArgs";
    ContainerContentChangingEventArgs(rt::com_ptr<SelectorItem> container,
                                      rt::com_ptr<rt::IInspectable> item, std::int32_t itemIndex,
                                      std::uint32_t phase, bool inRecycleQueue)
        : m_container(std::move(container)), m_item(std::move(item)), m_itemIndex(itemIndex),
          m_phase(phase), m_inRecycleQueue(inRecycleQueue) {}
    rt::com_ptr<SelectorItem> ItemContainer() const { return m_container; }
    rt::com_ptr<rt::IInspectable> Item() const { return m_item; }
    std::int32_t ItemIndex() const { return m_itemIndex; }
    std::uint32_t Phase() const { return m_phase; }
    bool InRecycleQueue() const { return m_inRecycleQueue; }
    bool Handled() const { return m_handled; }
    void Handled(bool value) { m_handled = value; }

  private:
    rt::com_ptr<SelectorItem> m_container;
    rt::com_ptr<rt::IInspectable> m_item;
    std::int32_t m_itemIndex;
    std::uint32_t m_phase;
    bool m_inRecycleQueue;
    bool m_handled = false;
};

XAML_INTERFACE(IListViewBase, "F3ABC751-8C8A-461B-A743-635AEB219A0C",
               "Microsoft.UI.Xaml.Controls.IListViewBase")

class ListViewBase : public rt::composes<ListViewBase, Selector, IListViewBase> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ListViewBase";
    ListViewBase();
    ~ListViewBase() override;

    XAML_PROPERTY(bool, IsItemClickEnabled)
    rt::event_token ItemClick(const ItemClickEventHandler& handler) {
        return m_itemClick.add(handler);
    }
    void ItemClick(rt::event_token token) noexcept { m_itemClick.remove(token); }

    // The realised container of the item at an index, or null.
    rt::com_ptr<SelectorItem> ContainerFromIndex(std::uint32_t index);
    // The index of a realised container (or of an element inside one), or -1.
    std::int32_t IndexFromContainer(const DependencyObject& container);
    std::uint32_t RealizedCount() const { return static_cast<std::uint32_t>(m_realized.size()); }
    // Containers waiting for reuse.
    std::uint32_t RecycledCount() const { return static_cast<std::uint32_t>(m_recycled.size()); }

    // The user clicked the item at an index (presenter, tests): ItemClick with
    // the item, when IsItemClickEnabled.
    void ClickItem(std::uint32_t index);

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    void OnItemsChanged(rt::CollectionChange change, std::uint32_t index) override;

  private:
    struct Realized {
        rt::com_ptr<SelectorItem> container;
        rt::com_ptr<UIElement> root;
        rt::com_ptr<IDataTemplateComponent> component;
        rt::com_ptr<IDataTemplateExtension> extension;
        rt::com_ptr<rt::IInspectable> item;
        rt::com_ptr<DataTemplate> madeBy; // the template that made the tree
        bool owned = true;                // a child of the list (not of the Items collection)
        bool reusable = false;            // made by the list, so it may show another item later
        std::int32_t nextPhase = -1;
    };

    Realized MakeContainer(const rt::com_ptr<rt::IInspectable>& item);
    void Recycle(Realized& realized);
    void RecycleAll();
    void RealizeAt(std::uint32_t index);
    // Runs phase 0 of the given realisations, makes them live, then the later
    // phases (each phase for all of them before the next).
    void RunPhases(const std::vector<std::uint32_t>& indexes);
    std::int32_t RunPhase(Realized& realized, std::uint32_t index, std::int32_t phase);

    std::vector<Realized> m_realized;
    std::vector<Realized> m_recycled;
    rt::event<ItemClickEventHandler> m_itemClick;
};

XAML_INTERFACE(IListView, "6403BCE5-EC9A-4396-B0AA-69ADED5AE19F",
               "Microsoft.UI.Xaml.Controls.IListView")

class ListView final : public rt::composes<ListView, ListViewBase, IListView> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ListView";
};

} // namespace xaml
