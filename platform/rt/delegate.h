// Delegates: reference-counted callable objects with an Invoke that turns
// whatever the handler throws into its result code, and the delegate kinds the
// program names.
#pragma once

#include "rt/object.h"

#include <concepts>
#include <functional>

namespace rt {

template <typename... Args> struct IDelegate : IUnknown {
    static constexpr guid iid = guid_from_name(detail::type_signature<IDelegate<Args...>>());
    virtual HRESULT Invoke(const Args&... args) noexcept = 0;

  protected:
    ~IDelegate() = default;
};

namespace detail {

template <typename F, typename... Args>
class delegate_object final : public implements<delegate_object<F, Args...>, IDelegate<Args...>> {
  public:
    explicit delegate_object(F handler) : handler_(std::move(handler)) {}

    HRESULT Invoke(const Args&... args) noexcept override {
        try {
            std::invoke(handler_, args...);
            return S_OK;
        } catch (...) {
            return to_hresult();
        }
    }

  private:
    F handler_;
};

} // namespace detail

// A reference to a delegate object taking Args. Made from any callable:
//   rt::delegate<int> d = [](int n) { ... };
//   d(5);             // throws hresult_error when the handler failed
//   d.invoke(5);      // returns the handler's result code instead
template <typename... Args> class delegate {
  public:
    using abi_type = IDelegate<Args...>;

    delegate() noexcept = default;
    delegate(std::nullptr_t) noexcept {}
    explicit delegate(com_ptr<abi_type> object) noexcept : object_(std::move(object)) {}

    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, delegate> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::invocable<std::decay_t<F>&, const Args&...>) delegate(F&& handler)
        : object_(
              make<detail::delegate_object<std::decay_t<F>, Args...>>(std::forward<F>(handler))) {}

    // A member function of an object held by a plain pointer (the caller keeps
    // the object alive as long as the delegate may be called).
    template <typename O, typename M>
    requires std::is_member_function_pointer_v<M> delegate(O* object, M method)
        : delegate([object, method](const Args&... args) { (object->*method)(args...); }) {}

    void operator()(const Args&... args) const { check_hresult(invoke(args...)); }
    HRESULT invoke(const Args&... args) const noexcept {
        return object_ ? object_->Invoke(args...) : E_POINTER;
    }

    explicit operator bool() const noexcept { return static_cast<bool>(object_); }
    abi_type* get() const noexcept { return object_.get(); }
    const com_ptr<abi_type>& object() const noexcept { return object_; }

    friend bool operator==(const delegate& a, const delegate& b) noexcept {
        return a.object_ == b.object_;
    }

  private:
    com_ptr<abi_type> object_;
};

template <typename TSender, typename TArgs> using TypedEventHandler = delegate<TSender, TArgs>;
template <typename TArgs> using EventHandler = delegate<com_ptr<IInspectable>, TArgs>;

// Work queued to a dispatcher queue.
using DispatcherQueueHandler = delegate<>;

// The parameters of the application's start callback (no members).
struct IApplicationInitializationCallbackParams : IInspectable {
    static constexpr guid iid =
        guid_from_name("Microsoft.UI.Xaml.IApplicationInitializationCallbackParams");
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.IApplicationInitializationCallbackParams";

  protected:
    ~IApplicationInitializationCallbackParams() = default;
};
using ApplicationInitializationCallback =
    delegate<com_ptr<IApplicationInitializationCallbackParams>>;

} // namespace rt
