// ListView: a Selector that shows its items one under the other in realised
// containers, and realises only the items in view plus a buffer of half a view
// above and below (the presenter reports the view: SetViewport, and the height
// of one item: SetItemExtent). Scrolling recycles the containers that leave
// the range for the items that enter it; a change inside the collection
// touches only the realised container it concerns, and a new collection is
// shown through the containers already made (the items in view at once, the
// buffer once the view is drawn).
//
// A container's tree comes from the ItemTemplate; when the template's root
// registered a component (IDataTemplateComponent, or else an
// IDataTemplateExtension), the list drives it in phases 0, 1, 2 ... until it
// answers -1 (all newly realised items through phase 0 first, then phase 1,
// ...), and calls its Recycle when the container is taken away for reuse. A
// realised root is Loaded after its phase 0. Clicks on items raise ItemClick
// when enabled.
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
        : clickedItem_(std::move(clickedItem)) {}
    rt::com_ptr<rt::IInspectable> ClickedItem() const { return clickedItem_; }

  private:
    rt::com_ptr<rt::IInspectable> clickedItem_;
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
        : container_(std::move(container)), item_(std::move(item)), itemIndex_(itemIndex),
          phase_(phase), inRecycleQueue_(inRecycleQueue) {}
    rt::com_ptr<SelectorItem> ItemContainer() const { return container_; }
    rt::com_ptr<rt::IInspectable> Item() const { return item_; }
    std::int32_t ItemIndex() const { return itemIndex_; }
    std::uint32_t Phase() const { return phase_; }
    bool InRecycleQueue() const { return inRecycleQueue_; }
    bool Handled() const { return handled_; }
    void Handled(bool value) { handled_ = value; }

  private:
    rt::com_ptr<SelectorItem> container_;
    rt::com_ptr<rt::IInspectable> item_;
    std::int32_t itemIndex_;
    std::uint32_t phase_;
    bool inRecycleQueue_;
    bool handled_ = false;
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
        return itemClick_.add(handler);
    }
    void ItemClick(rt::event_token token) noexcept { itemClick_.remove(token); }

    // The realised container of the item at an index, or null.
    rt::com_ptr<SelectorItem> ContainerFromIndex(std::uint32_t index);
    // The index of the item of a realised container (or of an element inside
    // one), or -1.
    std::int32_t IndexFromContainer(const DependencyObject& container);
    // The realised items are the FirstRealizedIndex() and the ones after it.
    std::uint32_t FirstRealizedIndex() const { return first_; }
    std::uint32_t RealizedCount() const { return static_cast<std::uint32_t>(realized_.size()); }
    // Containers waiting for reuse.
    std::uint32_t RecycledCount() const { return static_cast<std::uint32_t>(recycled_.size()); }
    void ForEachRecycledContainer(const std::function<void(SelectorItem&)>& visit) const;

    // The view onto the list (presenter): the distance in pixels from the top
    // of the first item to the top of the view, and the view's height.
    // Realises and recycles items to fit.
    void SetViewport(double offset, double height);
    // The height in pixels of one item as the presenter laid it out.
    void SetItemExtent(double height);
    double VerticalOffset() const { return offset_; }
    // The view's height; a typical window's until the presenter reports one.
    double ViewportHeight() const;
    // The height of one item; an estimate until the presenter reports one.
    double ItemExtent() const;
    bool HasMeasuredItemExtent() const { return itemExtent_ > 0; }
    // The height of all items together (what a scroll bar spans).
    double ExtentHeight();
    // A new collection realises the items in view at once and leaves the buffer
    // around them to RealizeBuffer, which the presenter calls once the view is
    // drawn (scrolling and single changes realise the buffer at once).
    bool HasPendingBuffer() const { return bufferPending_; }
    void RealizeBuffer();

    // The user clicked the item at an index (presenter, tests): ItemClick with
    // the item, when IsItemClickEnabled.
    void ClickItem(std::uint32_t index);

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    void OnItemsChanged(rt::CollectionChange change, std::uint32_t index) override;
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;

  private:
    // One item of the realised range; an entry without a container is still to
    // be realised.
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
    // The items that should be realised now, with or without the buffer:
    // [first, last).
    std::pair<std::uint32_t, std::uint32_t> WantedRange(bool buffered);
    // Recycles what left the wanted range, then realises what entered it.
    // Returns whether the realised set changed.
    bool Reconcile(bool buffered = true);
    // Runs phase 0 of the realised entries at the given positions, makes them
    // live, then the later phases (each phase for all of them before the next).
    void RunPhases(const std::vector<std::size_t>& positions);
    std::int32_t RunPhase(Realized& realized, std::uint32_t index, std::int32_t phase);
    void NotifyRealizationChanged();

    std::vector<Realized> realized_; // the items first_, first_ + 1, ...
    std::uint32_t first_ = 0;
    std::vector<Realized> recycled_;
    double offset_ = 0;
    double viewportHeight_ = 0; // 0: not reported yet
    double itemExtent_ = 0;     // 0: not measured yet
    bool bufferPending_ = false;
    rt::event<ItemClickEventHandler> itemClick_;
};

XAML_INTERFACE(IListView, "6403BCE5-EC9A-4396-B0AA-69ADED5AE19F",
               "Microsoft.UI.Xaml.Controls.IListView")

class ListView final : public rt::composes<ListView, ListViewBase, IListView> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ListView";
};

} // namespace xaml
