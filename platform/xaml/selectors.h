// Item lists: ItemsControl (Items, or an ItemsSource collection, shown through
// an ItemTemplate), Selector (SelectedIndex), the selectable item elements, and
// the combo box.
#pragma once

#include "xaml/control.h"
#include "xaml/element_collection.h"
#include "xaml/interface_macros.h"
#include "xaml/items_source.h"

namespace xaml {

XAML_INTERFACE(IItemsControl, "B80291A0-26A3-4E73-AA36-A28F02B30CCF",
               "Microsoft.UI.Xaml.Controls.IItemsControl")

class ItemsControl : public rt::composes<ItemsControl, Control, IItemsControl> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ItemsControl";
    // Creates Items with this control as owner. Its change callback forwards to OnItemsChanged
    // only while ItemsSource is unset.
    ItemsControl();
    // Detaches Items from the control, since Items() hands out references that can outlive it.
    ~ItemsControl() override;

    // Items given directly (elements among them are children of the control).
    rt::com_ptr<ObjectCollection> Items() const { return items_; }
    // A collection to show instead of Items: an IVector/IObservableVector of a
    // registered element type (see items_source.h). The typed overload
    // registers the type itself.
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, ItemsSource)
    template <typename T> void ItemsSource(const rt::com_ptr<rt::IObservableVector<T>>& source) {
        // The element type is registered before the property is set, so a view can be made for the
        // source.
        RegisterItemsSourceType<T>();
        // A null source clears ItemsSource.
        ItemsSource(source ? source.template as<rt::IInspectable>() : nullptr);
    }
    template <typename T> void ItemsSource(const rt::com_ptr<rt::IVector<T>>& source) {
        RegisterItemsSourceType<T>();
        ItemsSource(source ? source.template as<rt::IInspectable>() : nullptr);
    }
    // Setting it reports a Reset through OnItemsChanged.
    XAML_PROPERTY(rt::com_ptr<DataTemplate>, ItemTemplate)

    // The items shown now: those of ItemsSource when it is set, else Items.
    std::uint32_t ItemCount();
    // Fails with E_BOUNDS when ItemsSource is set but no view was made for it.
    rt::com_ptr<rt::IInspectable> ItemAt(std::uint32_t index);

    // Visits the base's logical children, then each entry of Items.
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  protected:
    // The shown items changed (a new source, a change inside it, a change of Items).
    virtual void OnItemsChanged(rt::CollectionChange change, std::uint32_t index);
    // Rebuilds the source view on an ItemsSource change and reports a Reset for ItemsSource and
    // ItemTemplate changes.
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;

  private:
    // Created in the constructor, and detached from the control in the destructor.
    rt::com_ptr<ObjectCollection> items_;
    // Null while ItemsSource is unset or when no view could be made for it; replaced on each
    // ItemsSource change.
    std::unique_ptr<ItemsSourceView> sourceView_;
};

XAML_NAMED_INTERFACE(ISelectionChangedEventArgs,
                     "Microsoft.UI.Xaml.Controls.ISelectionChangedEventArgs")

class SelectionChangedEventArgs final
    : public rt::composes<SelectionChangedEventArgs, RoutedEventArgs, ISelectionChangedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.SelectionChangedEventArgs";
    // Each vector receives the given item if it is non-null, so each holds at most one item.
    SelectionChangedEventArgs(rt::com_ptr<rt::IInspectable> removed,
                              rt::com_ptr<rt::IInspectable> added);
    rt::com_ptr<rt::IVector<rt::com_ptr<rt::IInspectable>>> AddedItems() const { return added_; }
    rt::com_ptr<rt::IVector<rt::com_ptr<rt::IInspectable>>> RemovedItems() const {
        return removed_;
    }

  private:
    rt::com_ptr<rt::IVector<rt::com_ptr<rt::IInspectable>>> added_;
    rt::com_ptr<rt::IVector<rt::com_ptr<rt::IInspectable>>> removed_;
};

using SelectionChangedEventHandler =
    rt::delegate<rt::com_ptr<rt::IInspectable>, rt::com_ptr<SelectionChangedEventArgs>>;

XAML_INTERFACE(ISelector, "31F75124-8CD1-4720-89C4-DD8649C6C21E",
               "Microsoft.UI.Xaml.Controls.Primitives.ISelector")

class Selector : public rt::composes<Selector, ItemsControl, ISelector> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.Selector";
    // -1 for no selection.
    XAML_PROPERTY(std::int32_t, SelectedIndex)
    // The item at SelectedIndex, or null.
    rt::com_ptr<rt::IInspectable> SelectedItem();

    // Returns a token that the other overload takes to remove this handler.
    rt::event_token SelectionChanged(const SelectionChangedEventHandler& handler) {
        return selectionChanged_.add(handler);
    }
    void SelectionChanged(rt::event_token token) noexcept { selectionChanged_.remove(token); }

  protected:
    void OnPropertyValueChanged(const DependencyProperty& property,
                                const rt::com_ptr<rt::IInspectable>& oldValue,
                                const rt::com_ptr<rt::IInspectable>& newValue) override;

  private:
    // Raised on each SelectedIndex change, with the items found at the old and new indices.
    rt::event<SelectionChangedEventHandler> selectionChanged_;
};

XAML_INTERFACE(ISelectorItem, "05FE41C2-0451-5D38-9C55-5D10CFD08889",
               "Microsoft.UI.Xaml.Controls.Primitives.ISelectorItem")

// An item element that can be shown as selected.
class SelectorItem : public rt::composes<SelectorItem, ContentControl, ISelectorItem> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.Primitives.SelectorItem";
    // Whether the item is shown as selected.
    XAML_PROPERTY(bool, IsSelected)
};

XAML_INTERFACE(IListViewItem, "65553AE6-1B3C-4A7F-B580-5B4995385DA9",
               "Microsoft.UI.Xaml.Controls.IListViewItem")

class ListViewItem final : public rt::composes<ListViewItem, SelectorItem, IListViewItem> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ListViewItem";
};

XAML_INTERFACE(IComboBoxItem, "DFFA1EB7-EF7C-47E6-9C36-72C46CF56C31",
               "Microsoft.UI.Xaml.Controls.IComboBoxItem")

class ComboBoxItem final : public rt::composes<ComboBoxItem, SelectorItem, IComboBoxItem> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ComboBoxItem";
};

XAML_INTERFACE(IComboBox, "C77DA58B-4FD7-51E0-A431-F84658A83E9E",
               "Microsoft.UI.Xaml.Controls.IComboBox")

class ComboBox final : public rt::composes<ComboBox, Selector, IComboBox> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ComboBox";
    // Whether the drop-down list is open.
    XAML_PROPERTY(bool, IsDropDownOpen)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Header)
};

} // namespace xaml
