#include "xaml/dependency_object.h"

#include "xaml/first_failure.h"
#include "xaml/presenter.h"

#include <algorithm>
#include <atomic>

namespace xaml {

namespace {
std::int64_t NextCallbackToken() {
    static std::atomic<std::int64_t> next{0};
    return ++next;
}

} // namespace

DependencyObject::DependencyObject() : m_dispatcherQueue(DispatcherQueue::GetForCurrentThread()) {}

DependencyObject::~DependencyObject() {
    // Children that outlive this object keep no link to it.
    for (DependencyObject* child : m_logicalChildren) {
        child->m_logicalParent = nullptr;
        child->m_isLive = false;
    }
    if (m_logicalParent)
        std::erase(m_logicalParent->m_logicalChildren, this);
}

rt::com_ptr<rt::IInspectable> DependencyObject::AsInspectable() {
    return xaml::AsInspectable(get_strong());
}

DependencyObject::Entry* DependencyObject::FindEntry(std::vector<Entry>& entries,
                                                     const DependencyProperty* property) {
    for (auto& entry : entries)
        if (entry.property.get() == property)
            return &entry;
    return nullptr;
}

bool DependencyObject::HasLocalOrStyleValue(const DependencyProperty* property) {
    return FindEntry(m_local, property) || FindEntry(m_style, property);
}

rt::com_ptr<rt::IInspectable> DependencyObject::GetValue(const DependencyPropertyRef& property) {
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    if (Entry* local = FindEntry(m_local, property.get()))
        return local->value;
    if (Entry* style = FindEntry(m_style, property.get()))
        return style->value;
    if (property->Inherits() && m_logicalParent)
        return m_logicalParent->GetValue(property);
    return property->DefaultValue();
}

rt::com_ptr<rt::IInspectable>
DependencyObject::ReadLocalValue(const DependencyPropertyRef& property) {
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    if (Entry* local = FindEntry(m_local, property.get()))
        return local->value;
    return DependencyProperty::UnsetValue();
}

void DependencyObject::SetValue(const DependencyPropertyRef& property,
                                const rt::com_ptr<rt::IInspectable>& value) {
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    if (rt::same_object(value, DependencyProperty::UnsetValue())) {
        ClearValue(property);
        return;
    }
    ChangeValue(m_local, property, &value);
}

void DependencyObject::ClearValue(const DependencyPropertyRef& property) {
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    ChangeValue(m_local, property, nullptr);
}

void DependencyObject::SetStyleValue(const DependencyPropertyRef& property,
                                     const rt::com_ptr<rt::IInspectable>& value) {
    ChangeValue(m_style, property, &value);
}

void DependencyObject::ClearStyleValue(const DependencyPropertyRef& property) {
    if (!property)
        rt::throw_hresult(rt::E_INVALIDARG);
    ChangeValue(m_style, property, nullptr);
}

void DependencyObject::ChangeValue(std::vector<Entry>& layer, const DependencyPropertyRef& property,
                                   const rt::com_ptr<rt::IInspectable>* value) {
    auto keepAlive = get_strong();
    const rt::com_ptr<rt::IInspectable> oldValue = GetValue(property);
    if (value) {
        if (Entry* entry = FindEntry(layer, property.get()))
            entry->value = *value;
        else
            layer.push_back({property, *value});
    } else {
        std::erase_if(layer, [&](const Entry& e) { return e.property == property; });
    }
    const rt::com_ptr<rt::IInspectable> newValue = GetValue(property);
    if (!SameValue(oldValue, newValue))
        NotifyChanged(property, oldValue, newValue);
}

void DependencyObject::NotifyChanged(const DependencyPropertyRef& property,
                                     const rt::com_ptr<rt::IInspectable>& oldValue,
                                     const rt::com_ptr<rt::IInspectable>& newValue) {
    FirstFailure failure;
    failure.Run([&] { OnPropertyValueChanged(*property, oldValue, newValue); });
    // Callbacks report failure through their result code; a failing callback
    // does not keep the value from changing or the other callbacks from running.
    if (const auto& changed = property->GetMetadata()->ChangedCallback())
        (void)changed.invoke(get_strong(), rt::make_self<DependencyPropertyChangedEventArgs>(
                                               property, oldValue, newValue));
    std::vector<DependencyPropertyChangedCallback> callbacks;
    for (const auto& entry : m_callbacks)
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
    if (HasLocalOrStyleValue(property.get()))
        return;
    NotifyChanged(property, oldValue, newValue);
}

void DependencyObject::OnPropertyValueChanged(const DependencyProperty&,
                                              const rt::com_ptr<rt::IInspectable>&,
                                              const rt::com_ptr<rt::IInspectable>&) {}

std::int64_t DependencyObject::RegisterPropertyChangedCallback(
    const DependencyPropertyRef& property, const DependencyPropertyChangedCallback& callback) {
    if (!property || !callback)
        rt::throw_hresult(rt::E_INVALIDARG);
    const std::int64_t token = NextCallbackToken();
    m_callbacks.push_back({property.get(), token, callback});
    return token;
}

void DependencyObject::UnregisterPropertyChangedCallback(const DependencyPropertyRef& property,
                                                         std::int64_t token) {
    std::erase_if(m_callbacks, [&](const Callback& c) {
        return c.token == token && (!property || c.property == property.get());
    });
}

void DependencyObject::ForEachLogicalChild(const std::function<void(DependencyObject&)>&) {}

Window* DependencyObject::HostWindow() const {
    const DependencyObject* node = this;
    while (node->m_logicalParent)
        node = node->m_logicalParent;
    return node->m_hostWindow;
}

void DependencyObject::SetHostWindow(Window* window) {
    m_hostWindow = window;
    SetLive(window != nullptr && !m_logicalParent);
}

void DependencyObject::AdoptChild(DependencyObject* child) {
    if (!child || child->m_logicalParent == this)
        return;
    if (child->m_logicalParent)
        child->m_logicalParent->ReleaseChild(child);
    auto keepAlive = child->get_strong();
    // Inherited values that the child takes from its new parent.
    std::vector<std::pair<DependencyPropertyRef, rt::com_ptr<rt::IInspectable>>> before;
    for (const auto& property : DependencyProperty::InheritingProperties())
        if (!child->HasLocalOrStyleValue(property.get()))
            before.emplace_back(property, child->GetValue(property));
    child->m_logicalParent = this;
    m_logicalChildren.push_back(child);
    FirstFailure failure;
    for (const auto& [property, oldValue] : before) {
        auto newValue = child->GetValue(property);
        if (!SameValue(oldValue, newValue))
            failure.Run([&] { child->NotifyChanged(property, oldValue, newValue); });
    }
    if (m_isLive)
        failure.Run([&] { child->SetLive(true); });
    failure.Rethrow();
}

void DependencyObject::ReleaseChild(DependencyObject* child) {
    if (!child || child->m_logicalParent != this)
        return;
    auto keepAlive = child->get_strong();
    std::vector<std::pair<DependencyPropertyRef, rt::com_ptr<rt::IInspectable>>> before;
    for (const auto& property : DependencyProperty::InheritingProperties())
        if (!child->HasLocalOrStyleValue(property.get()))
            before.emplace_back(property, child->GetValue(property));
    child->m_logicalParent = nullptr;
    // Searched from the end: a collection that empties itself releases its
    // children last first.
    const auto found = std::find(m_logicalChildren.rbegin(), m_logicalChildren.rend(), child);
    if (found != m_logicalChildren.rend())
        m_logicalChildren.erase(std::next(found).base());
    FirstFailure failure;
    failure.Run([&] { child->SetLive(false); });
    for (const auto& [property, oldValue] : before) {
        auto newValue = child->GetValue(property);
        if (!SameValue(oldValue, newValue))
            failure.Run([&] { child->NotifyChanged(property, oldValue, newValue); });
    }
    failure.Rethrow();
}

void DependencyObject::SetLive(bool live) {
    if (m_isLive == live)
        return;
    m_isLive = live;
    auto keepAlive = get_strong();
    FirstFailure failure;
    if (live)
        failure.Run([&] { OnEnteredLiveTree(); });
    ForEachLogicalChild(
        [&](DependencyObject& child) { failure.Run([&] { child.SetLive(live); }); });
    if (!live)
        failure.Run([&] { OnLeftLiveTree(); });
    failure.Rethrow();
}

} // namespace xaml
