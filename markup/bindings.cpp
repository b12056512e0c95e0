/*
 * Carries change notifications from sources to a bindings object through its tracking object, and
 * the platform's calls on the wrapper to the bindings object. Handlers capture the tracking
 * object, not the bindings object, so once the destructor clears the owner, late notifications do
 * nothing. The data-context handler holds the wrapper only weakly. Each entry point that reaches
 * the bindings object first checks that it runs on the thread that owns it.
 */
#include "markup/bindings.h"

namespace markup {

void XamlBindingTrackingBase::UpdatePropertyChangedListener(
    const rt::com_ptr<rt::INotifyPropertyChanged>& source,
    rt::weak_ref<rt::INotifyPropertyChanged>& cached, rt::event_token& token) {
    // When the cached source is already gone there is nothing to unsubscribe from, and the cache
    // and token are simply reset.
    if (rt::com_ptr<rt::INotifyPropertyChanged> old = cached.get()) {
        // For the same object the existing token still works, and subscribing again would add a
        // second handler.
        if (rt::same_object(old, source))
            return;
        old->PropertyChanged(token);
    }
    cached = nullptr;
    token = {};
    if (!source)
        return;
    cached = rt::weak_ref<rt::INotifyPropertyChanged>(source);
    token = source->PropertyChanged(rt::PropertyChangedEventHandler(
        [tracking = shared_from_this()](const Object& sender,
                                        const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
            tracking->PropertyChanged(sender, args);
        }));
}

void XamlBindingTrackingBase::PropertyChanged(
    const Object& sender, const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (owner_)
        owner_->PropertyChanged(sender, args);
}

void XamlBindingTrackingBase::VectorChanged(const Object& sender,
                                            const rt::com_ptr<rt::IVectorChangedEventArgs>& args) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (owner_)
        owner_->VectorChanged(sender, args);
}

XamlBindingsBase::XamlBindingsBase() : tracking_(std::make_shared<XamlBindingTrackingBase>(this)) {}

XamlBindingsBase::~XamlBindingsBase() {
    // A handler still called after this object is gone finds no owner.
    tracking_->Owner(nullptr);
}

void XamlBindingsBase::StopTracking() {
    ReleaseAllListeners();
    // Listener release is left to the subclass; clearing the flag makes the next Initialize run a
    // full update again.
    initialized_ = false;
}

void XamlBindingsBase::SubscribeForDataContextChanged(
    const rt::com_ptr<xaml::FrameworkElement>& element, XamlBindings& handler) {
    // The element owns the wrapper; the handler still holds it only weakly, so that a wrapper
    // the element has let go of is never reached.
    rt::weak_ref<XamlBindings> wrapper = handler.get_weak();
    dataContextChangedToken_ = element->DataContextChanged(xaml::DataContextChangedEventHandler(
        [wrapper](const rt::com_ptr<xaml::FrameworkElement>& sender,
                  const rt::com_ptr<xaml::DataContextChangedEventArgs>& args) {
            if (rt::com_ptr<XamlBindings> strong = wrapper.get())
                strong->DataContextChanged(sender, args);
        }));
}

void XamlBindingsBase::DisconnectUnloadedObject(std::int32_t) {
    rt::throw_hresult(rt::E_INVALIDARG, rt::hstring(u"No unloadable elements to disconnect."));
}

bool XamlBindings::ProcessBinding(std::uint32_t) {
    rt::throw_hresult(rt::E_NOTIMPL);
}

std::int32_t
XamlBindings::ProcessBindings(const rt::com_ptr<xaml::ContainerContentChangingEventArgs>& args) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    // Starts at -1, the base class's answer for no further phase, in case the bindings object
    // leaves it untouched.
    std::int32_t nextPhase = -1;
    bindings_->ProcessBindings(args->Item(), args->ItemIndex(),
                               static_cast<std::int32_t>(args->Phase()), nextPhase);
    return nextPhase;
}

void XamlBindings::Initialize() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (!bindings_->IsInitialized())
        bindings_->Update();
}

void XamlBindings::DataContextChanged(const rt::com_ptr<xaml::FrameworkElement>&,
                                      const rt::com_ptr<xaml::DataContextChangedEventArgs>& args) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    // SetDataRoot answers false for a null new value, so clearing the data context keeps the old
    // root and runs no update.
    if (bindings_->SetDataRoot(args->NewValue()))
        bindings_->Update();
}

} // namespace markup
