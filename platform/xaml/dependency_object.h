// DependencyObject: the value store of dependency properties (local value, then
// style value, then the logical parent's value for inherited properties, then
// the default), change notification (the property's own callback, then the
// callbacks registered on the object, only when the effective value really
// changes), and the logical tree that name lookup, inherited values and the
// live-tree state (Loaded) follow.
#pragma once

#include "xaml/dependency_property.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/interface_macros.h"

#include <functional>
#include <vector>

namespace xaml {

class Window;

XAML_NAMED_INTERFACE(IDependencyObject, "Microsoft.UI.Xaml.IDependencyObject")

using DependencyPropertyRef = rt::com_ptr<DependencyProperty>;

class DependencyObject : public rt::implements<DependencyObject, IDependencyObject> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.DependencyObject";

    DependencyObject();
    ~DependencyObject() override;

    // The effective value (null for a property that has none).
    rt::com_ptr<rt::IInspectable> GetValue(const DependencyPropertyRef& property);
    void SetValue(const DependencyPropertyRef& property,
                  const rt::com_ptr<rt::IInspectable>& value);
    void ClearValue(const DependencyPropertyRef& property);
    // The local value, or DependencyProperty::UnsetValue() when there is none.
    rt::com_ptr<rt::IInspectable> ReadLocalValue(const DependencyPropertyRef& property);

    // Registers a callback for changes of one property of this object; returns
    // its token (never 0). Unregistering an unknown token does nothing.
    std::int64_t RegisterPropertyChangedCallback(const DependencyPropertyRef& property,
                                                 const DependencyPropertyChangedCallback& callback);
    void UnregisterPropertyChangedCallback(const DependencyPropertyRef& property,
                                           std::int64_t token);

    rt::com_ptr<xaml::DispatcherQueue> DispatcherQueue() const { return dispatcherQueue_; }
    // Whether the calling thread is the one the object belongs to (the thread that made it).
    // The value and tree members check it (win32/owner_thread.h); the queue may be used anywhere.
    bool HasThreadAccess() const { return dispatcherQueue_->HasThreadAccess(); }

    // --- Logical tree ----------------------------------------------------------
    DependencyObject* LogicalParent() const { return logicalParent_; }
    // Calls `visit` for every logical child (content, children, items, flyouts).
    virtual void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit);
    // A name-scope root keeps the names below it to itself (a loaded markup root,
    // a realised item template, a control template).
    bool IsNameScopeRoot() const { return isNameScopeRoot_; }
    void IsNameScopeRoot(bool value) { isNameScopeRoot_ = value; }
    // The window that hosts the tree this object is in, or null.
    Window* HostWindow() const;
    // Whether the object is in a tree shown by a window.
    bool IsLive() const { return isLive_; }
    // Marks the root of a window's content (null detaches it).
    void SetHostWindow(Window* window);

    // Style values (below local values) from the applied style.
    void SetStyleValue(const DependencyPropertyRef& property,
                       const rt::com_ptr<rt::IInspectable>& value);
    // Removes the style value of a property (a style that no longer applies).
    void ClearStyleValue(const DependencyPropertyRef& property);

    // A strong reference to this object as an IInspectable (its identity).
    rt::com_ptr<rt::IInspectable> AsInspectable();

    // Makes `child` a logical child of this object (parent link, inherited
    // values, live state), or detaches it again. For the objects and collections
    // that hold children.
    void AdoptChild(DependencyObject* child);
    void ReleaseChild(DependencyObject* child);

  protected:
    // A property's effective value changed (before any callback).
    virtual void OnPropertyValueChanged(const DependencyProperty& property,
                                        const rt::com_ptr<rt::IInspectable>& oldValue,
                                        const rt::com_ptr<rt::IInspectable>& newValue);
    // The object entered or left a tree shown by a window.
    virtual void OnEnteredLiveTree() {}
    virtual void OnLeftLiveTree() {}

  private:
    struct Entry {
        DependencyPropertyRef property;
        rt::com_ptr<rt::IInspectable> value;
    };
    struct Callback {
        const DependencyProperty* property;
        std::int64_t token;
        DependencyPropertyChangedCallback callback;
    };

    static Entry* FindEntry(std::vector<Entry>& entries, const DependencyProperty* property);
    bool HasLocalOrStyleValue(const DependencyProperty* property);
    void ChangeValue(std::vector<Entry>& layer, const DependencyPropertyRef& property,
                     const rt::com_ptr<rt::IInspectable>* value);
    void NotifyChanged(const DependencyPropertyRef& property,
                       const rt::com_ptr<rt::IInspectable>& oldValue,
                       const rt::com_ptr<rt::IInspectable>& newValue);
    void InheritedValueChanged(const DependencyPropertyRef& property,
                               const rt::com_ptr<rt::IInspectable>& oldValue,
                               const rt::com_ptr<rt::IInspectable>& newValue);
    void SetLive(bool live);

    std::vector<Entry> local_;
    std::vector<Entry> style_;
    std::vector<Callback> callbacks_;
    rt::com_ptr<xaml::DispatcherQueue> dispatcherQueue_;
    DependencyObject* logicalParent_ = nullptr;
    // Who names this object as parent (so that they lose the link when it goes).
    std::vector<DependencyObject*> logicalChildren_;
    Window* hostWindow_ = nullptr;
    bool isNameScopeRoot_ = false;
    bool isLive_ = false;
};

// Whether two property values are the same: the same object, both null, or two
// boxes of the same type holding equal values.
bool SameValue(const rt::com_ptr<rt::IInspectable>& a, const rt::com_ptr<rt::IInspectable>& b);

// The identity of any runtime object as an IInspectable (null stays null).
template <typename T> rt::com_ptr<rt::IInspectable> AsInspectable(const rt::com_ptr<T>& object) {
    return object ? object.template as<rt::IInspectable>() : nullptr;
}

} // namespace xaml
