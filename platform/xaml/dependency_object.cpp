/*
 * Implements the layered property store, change notification and logical tree of DependencyObject.
 * Every write goes through ChangeValue, which compares the effective value before and after
 * editing one layer and calls NotifyChanged only on a real change. NotifyChanged runs the virtual
 * hook, the metadata callback, the per-object callbacks and the presenter notice, then passes
 * inherited changes to children that have no value of their own. AdoptChild and ReleaseChild keep
 * the raw parent and child pointers on both sides in step, report inherited values that shift, and
 * spread the live state through SetLive.
 */
#include "xaml/dependency_object.h"

#include "win32/owner_thread.h"
#include "xaml/first_failure.h"
#include "xaml/presenter.h"

#include <algorithm>
#include <atomic>

namespace xaml {

namespace {
std::int64_t NextCallbackToken() {
    // One atomic counter is shared by all objects and pre-incremented from 0, so the first token
    // is 1 and no two registrations share a token.
    static std::atomic<std::int64_t> next{0};
    return ++next;
}

} // namespace

// The owning thread is the constructing thread; its queue is captured here and HasThreadAccess
// asks it.
DependencyObject::DependencyObject() : dispatcherQueue_(DispatcherQueue::GetForCurrentThread()) {}

DependencyObject::~DependencyObject() {
    // Children that outlive this object keep no link to it.
    for (DependencyObject* child : logicalChildren_) {
        // Only the links and flags are reset: during destruction no OnLeftLiveTree or change
        // notification runs for the children.
        child->logicalParent_ = nullptr;
        child->isLive_ = false;
    }
    // Removes this object from the parent's raw child list, so the parent keeps no pointer to it.
    if (logicalParent_)
        std::erase(logicalParent_->logicalChildren_, this);
}

rt::com_ptr<rt::IInspectable> DependencyObject::AsInspectable() {
    return xaml::AsInspectable(get_strong());
}

DependencyObject::Entry* DependencyObject::FindEntry(std::vector<Entry>& entries,
                                                     const DependencyProperty* property) {
    // Linear search by property identity; each layer holds at most one entry per property.
    for (auto& entry : entries)
        if (entry.property.get() == property)
            return &entry;
    return nullptr;
}

bool DependencyObject::HasLocalOrStyleValue(const DependencyProperty* property) {
    return FindEntry(local_, property) || FindEntry(style_, property);
}

rt::com_ptr<rt::IInspectable> DependencyObject::GetValue(const DependencyPropertyRef& property) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    // Precedence is local, then style, then parent for Inherits properties, then default. For
    // example, a child with no own value of an inherited property set to 20 on its grandparent
    // climbs two levels and returns 20.
    if (Entry* local = FindEntry(local_, property.get()))
        return local->value;
    if (Entry* style = FindEntry(style_, property.get()))
        return style->value;
    if (property->Inherits() && logicalParent_)
        return logicalParent_->GetValue(property);
    return property->DefaultValue();
}

rt::com_ptr<rt::IInspectable>
DependencyObject::ReadLocalValue(const DependencyPropertyRef& property) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    if (Entry* local = FindEntry(local_, property.get()))
        return local->value;
    // Style and inherited values are not local, so a value that comes only from a style reads as
    // UnsetValue here.
    return DependencyProperty::UnsetValue();
}

void DependencyObject::SetValue(const DependencyPropertyRef& property,
                                const rt::com_ptr<rt::IInspectable>& value) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    // Setting the UnsetValue sentinel acts as ClearValue, so the sentinel is never stored.
    if (rt::same_object(value, DependencyProperty::UnsetValue())) {
        ClearValue(property);
        return;
    }
    ChangeValue(local_, property, &value);
}

void DependencyObject::ClearValue(const DependencyPropertyRef& property) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    ChangeValue(local_, property, nullptr);
}

void DependencyObject::SetStyleValue(const DependencyPropertyRef& property,
                                     const rt::com_ptr<rt::IInspectable>& value) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    ChangeValue(style_, property, &value);
}

void DependencyObject::ClearStyleValue(const DependencyPropertyRef& property) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    ChangeValue(style_, property, nullptr);
}

void DependencyObject::ChangeValue(std::vector<Entry>& layer, const DependencyPropertyRef& property,
                                   const rt::com_ptr<rt::IInspectable>* value) {
    // A change callback may drop the last outside reference to this object; this reference keeps
    // it alive until notification ends.
    auto keepAlive = get_strong();
    // The old value is the effective one, so it can come from any layer. With style 5, setting
    // local 5 reports nothing; then clearing that local value also reports nothing, and a local 7
    // cleared over style 5 reports 7 to 5.
    const rt::com_ptr<rt::IInspectable> oldValue = GetValue(property);
    if (value) {
        if (Entry* entry = FindEntry(layer, property.get()))
            entry->value = *value;
        else
            layer.push_back({property, *value});
    } else {
        // Clearing a property with no entry in this layer removes nothing and leaves the value
        // unchanged, so no notification follows.
        std::erase_if(layer, [&](const Entry& e) { return e.property == property; });
    }
    const rt::com_ptr<rt::IInspectable> newValue = GetValue(property);
    if (!SameValue(oldValue, newValue))
        NotifyChanged(property, oldValue, newValue);
}

void DependencyObject::NotifyChanged(const DependencyPropertyRef& property,
                                     const rt::com_ptr<rt::IInspectable>& oldValue,
                                     const rt::com_ptr<rt::IInspectable>& newValue) {
    // FirstFailure keeps the first exception from the hook and from the children, so every step
    // still runs before it is rethrown.
    FirstFailure failure;
    failure.Run([&] { OnPropertyValueChanged(*property, oldValue, newValue); });
    // Callbacks report failure through their result code; a failing callback
    // does not keep the value from changing or the other callbacks from running.
    if (const auto& changed = property->GetMetadata()->ChangedCallback())
        (void)changed.invoke(get_strong(), rt::make_self<DependencyPropertyChangedEventArgs>(
                                               property, oldValue, newValue));
    // A copy is taken first, so a callback that registers or unregisters callbacks cannot disturb
    // this loop.
    std::vector<DependencyPropertyChangedCallback> callbacks;
    for (const auto& entry : callbacks_)
        if (entry.property == property.get())
            callbacks.push_back(entry.callback);
    for (const auto& callback : callbacks)
        (void)callback.invoke(get_strong(), property);
    NotifyPresenter([&](Presenter& p) { p.OnPropertyChanged(*this, *property); });
    if (property->Inherits())
        ForEachLogicalChild([&](DependencyObject& child) {
            failure.Run([&] { child.InheritedValueChanged(property, oldValue, newValue); });
        });
    failure.Rethrow();
}

void DependencyObject::InheritedValueChanged(const DependencyPropertyRef& property,
                                             const rt::com_ptr<rt::IInspectable>& oldValue,
                                             const rt::com_ptr<rt::IInspectable>& newValue) {
    // Such a child keeps its effective value, and its descendants inherit from it, so none of them
    // change.
    if (HasLocalOrStyleValue(property.get()))
        return;
    NotifyChanged(property, oldValue, newValue);
}

void DependencyObject::OnPropertyValueChanged(const DependencyProperty&,
                                              const rt::com_ptr<rt::IInspectable>&,
                                              const rt::com_ptr<rt::IInspectable>&) {}

std::int64_t DependencyObject::RegisterPropertyChangedCallback(
    const DependencyPropertyRef& property, const DependencyPropertyChangedCallback& callback) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!property || !callback)
        rt::throw_hresult(rt::E_INVALIDARG);
    const std::int64_t token = NextCallbackToken();
    callbacks_.push_back({property.get(), token, callback});
    return token;
}

void DependencyObject::UnregisterPropertyChangedCallback(const DependencyPropertyRef& property,
                                                         std::int64_t token) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    std::erase_if(callbacks_, [&](const Callback& c) {
        // A null property matches any property; since tokens are unique, at most one entry goes.
        return c.token == token && (!property || c.property == property.get());
    });
}

void DependencyObject::ForEachLogicalChild(const std::function<void(DependencyObject&)>&) {}

Window* DependencyObject::HostWindow() const {
    const DependencyObject* node = this;
    // Only the root stores the window; every descendant finds it by climbing to the root.
    while (node->logicalParent_)
        node = node->logicalParent_;
    return node->hostWindow_;
}

void DependencyObject::SetHostWindow(Window* window) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    hostWindow_ = window;
    // The object becomes live only with a window and no logical parent; otherwise it and its
    // subtree get SetLive(false).
    SetLive(window != nullptr && !logicalParent_);
}

void DependencyObject::AdoptChild(DependencyObject* child) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    // A null child or one already held is a no-op; a child with another parent is released from it
    // first, so it never has two parents.
    if (!child || child->logicalParent_ == this)
        return;
    if (child->logicalParent_)
        child->logicalParent_->ReleaseChild(child);
    auto keepAlive = child->get_strong();
    // Inherited values that the child takes from its new parent.
    std::vector<std::pair<DependencyPropertyRef, rt::com_ptr<rt::IInspectable>>> before;
    // Only properties the child does not set itself can shift. For example, a child showing
    // default 14 under a parent with 20 is recorded as 14, reads 20 after linking and is notified.
    for (const auto& property : DependencyProperty::InheritingProperties())
        if (!child->HasLocalOrStyleValue(property.get()))
            before.emplace_back(property, child->GetValue(property));
    child->logicalParent_ = this;
    logicalChildren_.push_back(child);
    FirstFailure failure;
    for (const auto& [property, oldValue] : before) {
        auto newValue = child->GetValue(property);
        if (!SameValue(oldValue, newValue))
            failure.Run([&] { child->NotifyChanged(property, oldValue, newValue); });
    }
    // A live parent makes the child live, running OnEnteredLiveTree through its subtree.
    if (isLive_)
        failure.Run([&] { child->SetLive(true); });
    failure.Rethrow();
}

void DependencyObject::ReleaseChild(DependencyObject* child) {
    HARROWMERE_CHECK_THREAD(HasThreadAccess());
    if (!child || child->logicalParent_ != this)
        return;
    auto keepAlive = child->get_strong();
    std::vector<std::pair<DependencyPropertyRef, rt::com_ptr<rt::IInspectable>>> before;
    for (const auto& property : DependencyProperty::InheritingProperties())
        if (!child->HasLocalOrStyleValue(property.get()))
            before.emplace_back(property, child->GetValue(property));
    // The link is cleared before new values are read, so they fall back to style, local or
    // default.
    child->logicalParent_ = nullptr;
    // Searched from the end: a collection that empties itself releases its
    // children last first.
    const auto found = std::find(logicalChildren_.rbegin(), logicalChildren_.rend(), child);
    if (found != logicalChildren_.rend())
        logicalChildren_.erase(std::next(found).base());
    FirstFailure failure;
    // The live state drops before inherited changes are reported, the reverse of AdoptChild's
    // order.
    failure.Run([&] { child->SetLive(false); });
    for (const auto& [property, oldValue] : before) {
        auto newValue = child->GetValue(property);
        if (!SameValue(oldValue, newValue))
            failure.Run([&] { child->NotifyChanged(property, oldValue, newValue); });
    }
    failure.Rethrow();
}

void DependencyObject::SetLive(bool live) {
    // A repeated call in the same state returns early, so a subtree is never entered or left
    // twice.
    if (isLive_ == live)
        return;
    isLive_ = live;
    auto keepAlive = get_strong();
    FirstFailure failure;
    // Entering runs this object's hook before its children; leaving runs the children before this
    // object's hook at the end.
    if (live)
        failure.Run([&] { OnEnteredLiveTree(); });
    ForEachLogicalChild(
        [&](DependencyObject& child) { failure.Run([&] { child.SetLive(live); }); });
    if (!live)
        failure.Run([&] { OnLeftLiveTree(); });
    failure.Rethrow();
}

} // namespace xaml
