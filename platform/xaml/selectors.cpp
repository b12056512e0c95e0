/*
 * ItemsControl keeps a directly filled Items collection and, when ItemsSource is set, a view over
 * that source. Changes from whichever one is shown go into the one OnItemsChanged hook. ItemCount
 * and ItemAt read from the same one. Selector reacts to SelectedIndex changes by looking up the
 * old and new items and raising SelectionChanged with them.
 */
#include "xaml/selectors.h"

namespace xaml {

ItemsControl::ItemsControl()
    : items_(rt::make_self<ObjectCollection>(
          this, [this](rt::CollectionChange change, std::uint32_t index) {
              // While ItemsSource is set, Items is not what is shown, so its changes are not
              // reported.
              if (!ItemsSource())
                  OnItemsChanged(change, index);
          })) {}

ItemsControl::~ItemsControl() {
    items_->DetachOwner();
}

std::uint32_t ItemsControl::ItemCount() {
    // A source for which no view was made counts as empty.
    if (ItemsSource())
        return sourceView_ ? sourceView_->Size() : 0;
    return items_->Size();
}

rt::com_ptr<rt::IInspectable> ItemsControl::ItemAt(std::uint32_t index) {
    if (ItemsSource()) {
        // Matches the count of 0 for a source with no view, so every index is out of bounds.
        if (!sourceView_)
            rt::throw_hresult(rt::E_BOUNDS);
        return sourceView_->GetAt(index);
    }
    return items_->GetAt(index);
}

void ItemsControl::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Control::ForEachLogicalChild(visit);
    items_->VisitChildren(visit);
}

void ItemsControl::OnItemsChanged(rt::CollectionChange, std::uint32_t) {}

void ItemsControl::OnPropertyValueChanged(const DependencyProperty& property,
                                          const rt::com_ptr<rt::IInspectable>& oldValue,
                                          const rt::com_ptr<rt::IInspectable>& newValue) {
    Control::OnPropertyValueChanged(property, oldValue, newValue);
    // Properties are told apart by the identity of their registered objects.
    if (&property == ItemsSourceProperty().get()) {
        // Assigning replaces the previous view, which is destroyed along with its handler. A null
        // ItemsSource leaves no view.
        sourceView_ = MakeItemsSourceView(newValue);
        if (sourceView_) {
            // The view lives no longer than this control, so the plain pointer
            // in the handler never outlives it.
            sourceView_->Follow([this](rt::CollectionChange change, std::uint32_t index) {
                // Holds a strong reference so the control stays alive while OnItemsChanged runs.
                auto keepAlive = get_strong();
                OnItemsChanged(change, index);
            });
        }
        // Every change of ItemsSource, to null as well, reports the shown items as replaced whole.
        OnItemsChanged(rt::CollectionChange::Reset, 0);
    } else if (&property == ItemTemplateProperty().get()) {
        // A new template changes how every shown item looks, so it is reported as a Reset too.
        OnItemsChanged(rt::CollectionChange::Reset, 0);
    }
}

SelectionChangedEventArgs::SelectionChangedEventArgs(rt::com_ptr<rt::IInspectable> removed,
                                                     rt::com_ptr<rt::IInspectable> added)
    : added_(rt::single_threaded_vector<rt::com_ptr<rt::IInspectable>>()),
      removed_(rt::single_threaded_vector<rt::com_ptr<rt::IInspectable>>()) {
    // A null item leaves its vector empty, so a first selection has no RemovedItems.
    if (added)
        added_->Append(added);
    if (removed)
        removed_->Append(removed);
}

rt::com_ptr<rt::IInspectable> Selector::SelectedItem() {
    const std::int32_t index = SelectedIndex();
    // A negative index or one at or beyond ItemCount gives null.
    if (index < 0 || static_cast<std::uint32_t>(index) >= ItemCount())
        return nullptr;
    return ItemAt(static_cast<std::uint32_t>(index));
}

void Selector::OnPropertyValueChanged(const DependencyProperty& property,
                                      const rt::com_ptr<rt::IInspectable>& oldValue,
                                      const rt::com_ptr<rt::IInspectable>& newValue) {
    ItemsControl::OnPropertyValueChanged(property, oldValue, newValue);
    // Only SelectedIndex changes raise SelectionChanged.
    if (&property != SelectedIndexProperty().get())
        return;
    auto itemAt = [this](const rt::com_ptr<rt::IInspectable>& boxedIndex) {
        // A null or non-Int32 boxed index reads as -1, which gives no item.
        const std::int32_t index = rt::unbox_value_or<std::int32_t>(boxedIndex, -1);
        if (index < 0 || static_cast<std::uint32_t>(index) >= ItemCount())
            return rt::com_ptr<rt::IInspectable>();
        return ItemAt(static_cast<std::uint32_t>(index));
    };
    auto sender = AsInspectable();
    // Raised after the base class has handled the change, with this control as the sender.
    selectionChanged_(sender,
                      rt::make_self<SelectionChangedEventArgs>(itemAt(oldValue), itemAt(newValue)));
}

} // namespace xaml
