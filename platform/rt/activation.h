// Activation by runtime class name: IActivationFactory, a process-wide
// registry of activatable classes, and the shape of the exported lookup a host
// calls to reach a module's factories.
//
//   rt::RegisterActivatableClass(u"Demo.Counter",
//       [] { return rt::make<rt::activation_factory<Counter>>(); });
//   rt::com_ptr<rt::IInspectable> c = rt::ActivateInstance(u"Demo.Counter");
#pragma once

#include "rt/object.h"

#include <functional>

namespace rt {

struct IActivationFactory : IInspectable {
    static constexpr guid iid{"00000035-0000-0000-C000-000000000046"};
    static constexpr std::u16string_view interface_name = u"Windows.Foundation.IActivationFactory";
    // A new instance made with the class's default construction.
    virtual com_ptr<IInspectable> ActivateInstance() = 0;

  protected:
    ~IActivationFactory() = default;
};

// The factory of a class made with no arguments; it reports the class's name.
template <typename D>
class activation_factory : public implements<activation_factory<D>, IActivationFactory> {
  public:
    static constexpr std::u16string_view runtime_class_name = D::runtime_class_name;
    com_ptr<IInspectable> ActivateInstance() override {
        return make<D>().template as<IInspectable>();
    }
};

// Makes a new factory of a registered class each time it is called.
using activation_factory_maker = std::function<com_ptr<IActivationFactory>()>;

// Registers (or replaces) the factory maker of a runtime class name.
void RegisterActivatableClass(const hstring& className, activation_factory_maker maker);
// Removes a registration; an unknown name does nothing.
void UnregisterActivatableClass(const hstring& className) noexcept;

// A new factory of the class (names compare exactly, case-sensitively).
// Throws hresult_error(CLASS_E_CLASSNOTAVAILABLE) with the class name as its
// message when no class of that name is registered.
com_ptr<IActivationFactory> GetActivationFactory(const hstring& className);
template <typename I> com_ptr<I> GetActivationFactory(const hstring& className) {
    return GetActivationFactory(className).template as<I>();
}
// A new instance of the class through its factory.
com_ptr<IInspectable> ActivateInstance(const hstring& className);

// Boundary forms: a null class name is the empty name. A failure leaves the
// out pointer null and returns its code (CLASS_E_CLASSNOTAVAILABLE for an
// unknown name, with the name as the thread's error message).
HRESULT RoGetActivationFactory(HSTRING className, const guid& iid, void** factory) noexcept;
HRESULT RoActivateInstance(HSTRING className, IInspectable** instance) noexcept;

// The signature of the function an executable exports, as an extern "C"
// symbol named "DllGetActivationFactory", so that a host that loads it can
// ask for the factory of one of its runtime classes by name.
using DllGetActivationFactoryFn = HRESULT(HSTRING classId, IActivationFactory** factory);
// The signature of the export that says whether the module may be unloaded
// ("VSDesignerCanUnloadNow": S_OK when it may, S_FALSE while objects live).
using DllCanUnloadNowFn = HRESULT();

} // namespace rt
