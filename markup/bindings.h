// The compiled-binding framework that the window's bindings and the item templates' bindings
// share: the phase word, the bindings interface (IXamlBindings) and its bases, the tracking
// object through which sources reach a bindings object (and which outlives it, so a late
// notification finds nobody), and XamlBindings, the runtime object that the platform talks to
// (the markup loader as a connector, the lists as a data-template component and extension).
//
// A bindings object is made under shared ownership with MakeBindings; its wrapper shares that
// ownership. Handlers that must not keep the object alive hold its weak self-reference
// (WeakSelf) or its tracking object. UI thread only: the tracking object and the wrapper
// belong to the thread that made them and check that sources and the platform call them there.
#pragma once

#include "xaml/data_template.h"
#include "xaml/framework_element.h"
#include "xaml/list_view.h"
#include "xaml/markup_connector.h"

#include "rt/rt.h"
#include "win32/owner_thread.h"

#include <cstdint>
#include <memory>

namespace markup {

using Object = rt::com_ptr<rt::IInspectable>;

// The phase word of an update: the full update, an update caused by a source's change
// notification, or list-item phase n (bit n).
inline constexpr std::uint32_t NOT_PHASED = 0x80000000u;
inline constexpr std::uint32_t DATA_CHANGED = 0x40000000u;
inline constexpr std::uint32_t PhaseBit(std::int32_t phase) {
    return 1u << phase;
}
// Whether a binding with this mask runs for this phase word.
inline constexpr bool PhaseMeets(std::uint32_t phase, std::uint32_t mask) {
    return (phase & mask) != 0;
}

class XamlBindings;

// What every bindings object does for its wrapper.
struct IXamlBindings {
    virtual ~IXamlBindings() = default;
    virtual bool IsInitialized() = 0;
    // The full update (NOT_PHASED) from the current data root; then initialized.
    virtual void Update() = 0;
    // A new data root: null changes nothing and answers false; a value of another type than
    // the scope's root type fails with E_NOINTERFACE.
    virtual bool SetDataRoot(const Object& dataRoot) = 0;
    // Drops every source subscription; not initialized afterwards.
    virtual void StopTracking() = 0;
    // One numbered element of the scope.
    virtual void Connect(std::int32_t connectionId, const Object& target) = 0;
    virtual void Recycle() = 0;
    virtual void ProcessBindings(const Object& item, std::int32_t itemIndex, std::int32_t phase,
                                 std::int32_t& nextPhase) = 0;
    virtual void SubscribeForDataContextChanged(const rt::com_ptr<xaml::FrameworkElement>& element,
                                                XamlBindings& handler) = 0;
    virtual void DisconnectUnloadedObject(std::int32_t connectionId) = 0;
    // Drops every source subscription (the listener updates with null).
    virtual void ReleaseAllListeners() = 0;
};

// The callbacks through which sources reach their bindings object.
struct IXamlBindingTracking {
    virtual ~IXamlBindingTracking() = default;
    virtual void PropertyChanged(const Object& sender,
                                 const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) = 0;
    virtual void CollectionChanged(const Object& sender, const Object& args) = 0;
    virtual void DependencyPropertyChanged(const rt::com_ptr<xaml::DependencyObject>& sender,
                                           const xaml::DependencyPropertyRef& property) = 0;
    virtual void VectorChanged(const Object& sender,
                               const rt::com_ptr<rt::IVectorChangedEventArgs>& args) = 0;
    virtual void MapChanged(const Object& sender, const Object& args) = 0;
};

// The tracking object of one scope: every source subscription is made in its name, and it
// passes what arrives to its owner while the owner lives (owner is null afterwards).
class XamlBindingTrackingBase : public std::enable_shared_from_this<XamlBindingTrackingBase> {
  public:
    explicit XamlBindingTrackingBase(IXamlBindingTracking* owner) : owner_(owner) {}

    IXamlBindingTracking* Owner() const { return owner_; }
    void Owner(IXamlBindingTracking* owner) { owner_ = owner; }

    // Moves a PropertyChanged subscription to `source`: kept when the cached source is the same
    // object, removed from the old one, added to a new one; null removes it.
    void UpdatePropertyChangedListener(const rt::com_ptr<rt::INotifyPropertyChanged>& source,
                                       rt::weak_ref<rt::INotifyPropertyChanged>& cached,
                                       rt::event_token& token);

    // The same for a collection's VectorChanged (the cache is a strong reference).
    template <typename T>
    void UpdateVectorChangedListener(const rt::com_ptr<rt::IObservableVector<T>>& source,
                                     rt::com_ptr<rt::IObservableVector<T>>& cached,
                                     rt::event_token& token) {
        if (cached) {
            if (rt::same_object(cached, source))
                return;
            cached->VectorChanged(token);
            cached = nullptr;
            token = {};
        }
        if (!source)
            return;
        cached = source;
        token = source->VectorChanged(rt::VectorChangedEventHandler<T>(
            [tracking = shared_from_this()](const rt::com_ptr<rt::IObservableVector<T>>& sender,
                                            const rt::com_ptr<rt::IVectorChangedEventArgs>& args) {
                tracking->VectorChanged(xaml::AsInspectable(sender), args);
            }));
    }

    // The handlers that the listeners add: to the owner, or nowhere once it is gone.
    void PropertyChanged(const Object& sender,
                         const rt::com_ptr<rt::IPropertyChangedEventArgs>& args);
    void VectorChanged(const Object& sender, const rt::com_ptr<rt::IVectorChangedEventArgs>& args);

  private:
    IXamlBindingTracking* owner_;
    win32::OwnerThread thread_;
};

// What every bindings class holds: the initialized flag, its tracking object, the token of a
// DataContextChanged subscription and the weak self-reference; the defaults of the operations
// that a class does not replace.
class XamlBindingsBase : public IXamlBindings,
                         public IXamlBindingTracking,
                         public std::enable_shared_from_this<XamlBindingsBase> {
  public:
    ~XamlBindingsBase() override;

    bool IsInitialized() override { return initialized_; }
    void StopTracking() override;
    void Recycle() override {}
    void ProcessBindings(const Object&, std::int32_t, std::int32_t,
                         std::int32_t& nextPhase) override {
        nextPhase = -1;
    }
    void SubscribeForDataContextChanged(const rt::com_ptr<xaml::FrameworkElement>& element,
                                        XamlBindings& handler) override;
    // Always fails: the markup has no elements that can be unloaded.
    void DisconnectUnloadedObject(std::int32_t connectionId) override;
    void ReleaseAllListeners() override {}

    // IXamlBindingTracking: nothing by default.
    void PropertyChanged(const Object&,
                         const rt::com_ptr<rt::IPropertyChangedEventArgs>&) override {}
    void CollectionChanged(const Object&, const Object&) override {}
    void DependencyPropertyChanged(const rt::com_ptr<xaml::DependencyObject>&,
                                   const xaml::DependencyPropertyRef&) override {}
    void VectorChanged(const Object&, const rt::com_ptr<rt::IVectorChangedEventArgs>&) override {}
    void MapChanged(const Object&, const Object&) override {}

    // The bindings object while it lives (for handlers that must not keep it alive).
    std::weak_ptr<XamlBindingsBase> WeakSelf() { return weak_from_this(); }

  protected:
    XamlBindingsBase();

    XamlBindingTrackingBase& Tracking() { return *tracking_; }
    void Initialized(bool value) { initialized_ = value; }
    // The DataContextChanged subscription, which the first list phase takes over.
    rt::event_token& DataContextChangedToken() { return dataContextChangedToken_; }

  private:
    bool initialized_ = false;
    std::shared_ptr<XamlBindingTrackingBase> tracking_;
    rt::event_token dataContextChangedToken_;
};

// A bindings class whose data root is an object of interface T, held weakly.
template <typename T> class ReferenceTypeXamlBindings : public XamlBindingsBase {
  public:
    void Update() override {
        Update_(dataRoot_.get(), NOT_PHASED);
        Initialized(true);
    }
    bool SetDataRoot(const Object& dataRoot) override {
        if (!dataRoot)
            return false;
        dataRoot_ = rt::weak_ref<T>(dataRoot.as<T>());
        return true;
    }
    // Runs the bindings whose masks the phase word meets, from `root` (null: the root is gone).
    virtual void Update_(const rt::com_ptr<T>& root, std::uint32_t phase) = 0;

  protected:
    // The data root, or null when there is none or it is gone.
    rt::com_ptr<T> DataRoot() const { return dataRoot_.get(); }

  private:
    rt::weak_ref<T> dataRoot_;
};

// Makes a bindings object under shared ownership.
template <typename B, typename... Args> std::shared_ptr<B> MakeBindings(Args&&... args) {
    return std::make_shared<B>(std::forward<Args>(args)...);
}

// The runtime object that the platform sees for one bindings object: it reports the class
// name "Microsoft.UI.Xaml.IDataTemplateExtension" and exactly its three interfaces, and passes
// every call to the bindings object it shares.
class XamlBindings final
    : public rt::implements<XamlBindings, xaml::IDataTemplateExtension, xaml::IComponentConnector,
                            xaml::IDataTemplateComponent> {
  public:
    explicit XamlBindings(std::shared_ptr<IXamlBindings> bindings)
        : bindings_(std::move(bindings)) {}

    // IComponentConnector: the elements of the scope go to the bindings object; a wrapper
    // opens no further scope.
    void Connect(std::int32_t connectionId, const Object& target) override {
        HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
        bindings_->Connect(connectionId, target);
    }
    rt::com_ptr<xaml::IComponentConnector> GetBindingConnector(std::int32_t,
                                                               const Object&) override {
        return nullptr;
    }

    // IDataTemplateComponent
    void Recycle() override {
        HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
        bindings_->Recycle();
    }
    void ProcessBindings(const Object& item, std::int32_t itemIndex, std::int32_t phase,
                         std::int32_t& nextPhase) override {
        HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
        bindings_->ProcessBindings(item, itemIndex, phase, nextPhase);
    }

    // IDataTemplateExtension
    void ResetTemplate() override { bindings_->Recycle(); }
    // Not implemented (E_NOTIMPL): lists drive the bindings through ProcessBindings.
    bool ProcessBinding(std::uint32_t phase) override;
    std::int32_t
    ProcessBindings(const rt::com_ptr<xaml::ContainerContentChangingEventArgs>& args) override;

    // The first full update, once (the window's Activated event calls it each time).
    void Initialize();
    // The root's data context changed: a non-null new value becomes the data root and the
    // bindings update.
    void DataContextChanged(const rt::com_ptr<xaml::FrameworkElement>& sender,
                            const rt::com_ptr<xaml::DataContextChangedEventArgs>& args);
    void SubscribeForDataContextChanged(const rt::com_ptr<xaml::FrameworkElement>& element) {
        bindings_->SubscribeForDataContextChanged(element, *this);
    }
    void DisconnectUnloadedObject(std::int32_t connectionId) {
        bindings_->DisconnectUnloadedObject(connectionId);
    }

    IXamlBindings& Bindings() const { return *bindings_; }

  private:
    std::shared_ptr<IXamlBindings> bindings_;
    win32::OwnerThread thread_;
};

// The element of a connected target as T (an empty target gives null; a target of another
// kind fails with E_NOINTERFACE).
template <typename T> rt::com_ptr<T> ElementAs(const Object& target) {
    return target ? target.as<T>() : nullptr;
}

} // namespace markup
