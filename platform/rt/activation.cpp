/*
 * Keeps a process-wide map, guarded by a mutex, from runtime class names to factory makers. A
 * lookup copies the maker under the lock and calls it only after the lock is released, so a maker
 * may itself register or look up classes. Each request calls the maker again, so every caller gets
 * a fresh factory. The Ro functions wrap the throwing forms and turn exceptions into result codes.
 */
#include "rt/activation.h"

#include <map>
#include <mutex>

namespace rt {

namespace {

struct registry {
    std::mutex mutex;
    // std::less<> lets find take a u16string_view without building a string.
    std::map<std::u16string, activation_factory_maker, std::less<>> makers;
};

registry& classes() {
    static registry instance;
    return instance;
}

activation_factory_maker find_maker(std::u16string_view className) {
    registry& r = classes();
    std::lock_guard lock(r.mutex);
    auto found = r.makers.find(className);
    return found == r.makers.end() ? activation_factory_maker() : found->second;
}

hstring name_of(HSTRING className) {
    std::uint32_t length = 0;
    const char16_t* text = WindowsGetStringRawBuffer(className, &length);
    return hstring(std::u16string_view(text, length));
}

} // namespace

void RegisterActivatableClass(const hstring& className, activation_factory_maker maker) {
    registry& r = classes();
    std::lock_guard lock(r.mutex);
    r.makers[className.str()] = std::move(maker);
}

void UnregisterActivatableClass(const hstring& className) noexcept {
    registry& r = classes();
    std::lock_guard lock(r.mutex);
    auto found = r.makers.find(className.view());
    if (found != r.makers.end())
        r.makers.erase(found);
}

com_ptr<IActivationFactory> GetActivationFactory(const hstring& className) {
    activation_factory_maker maker = find_maker(className);
    // An unknown name and a maker that returns null both end in CLASS_E_CLASSNOTAVAILABLE.
    com_ptr<IActivationFactory> factory = maker ? maker() : nullptr;
    if (!factory)
        throw hresult_error(CLASS_E_CLASSNOTAVAILABLE, className);
    return factory;
}

com_ptr<IInspectable> ActivateInstance(const hstring& className) {
    return GetActivationFactory(className)->ActivateInstance();
}

HRESULT RoGetActivationFactory(HSTRING className, const guid& iid, void** factory) noexcept {
    if (!factory)
        return E_POINTER;
    *factory = nullptr;
    // The out pointer has already been cleared, so a thrown failure leaves it null and the
    // exception becomes the returned HRESULT.
    try {
        return GetActivationFactory(name_of(className))->QueryInterface(iid, factory);
    } catch (...) {
        return to_hresult();
    }
}

HRESULT RoActivateInstance(HSTRING className, IInspectable** instance) noexcept {
    if (!instance)
        return E_POINTER;
    *instance = nullptr;
    // detach hands the new reference to the caller, who then owns it.
    try {
        *instance = ActivateInstance(name_of(className)).detach();
        return S_OK;
    } catch (...) {
        return to_hresult();
    }
}

} // namespace rt
