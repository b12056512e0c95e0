// weak_ref<T>: a reference that does not keep its object alive; get() gives a
// strong reference while the object lives and null afterwards. T is an
// interface or an implementation class.
#pragma once

#include "rt/object.h"

namespace rt {

template <typename T> class weak_ref {
  public:
    weak_ref() noexcept = default;
    weak_ref(std::nullptr_t) noexcept {}

    // A weak reference to the object that `object` holds (null stays null).
    // Throws hresult_error(E_NOINTERFACE) when the object has no weak-reference
    // support.
    template <typename U>
    requires(std::is_convertible_v<U*, T*> || std::is_same_v<U, T> ||
             (interface_type<T> && implementation_type<U>) ||
             (implementation_type<T> && interface_type<U>)) weak_ref(const com_ptr<U>& object) {
        if (!object)
            return;
        com_ptr<IWeakReferenceSource> source = object.template as<IWeakReferenceSource>();
        check_hresult(source->GetWeakReference(ref_.put()));
    }

    // The object, or null once it has been destroyed.
    com_ptr<T> get() const noexcept {
        com_ptr<T> result;
        if (!ref_)
            return result;
        if constexpr (interface_type<T>) {
            void* out = nullptr;
            if (ref_->Resolve(guid_of<T>(), &out) >= 0 && out)
                result.attach(static_cast<T*>(out));
        } else {
            com_ptr<IUnknown> unknown;
            if (ref_->Resolve(IUnknown::iid, unknown.put_void()) >= 0 && unknown)
                result.copy_from(detail::self_of<T>(unknown.get()));
        }
        return result;
    }

    // Whether this refers to an object at all (alive or not).
    explicit operator bool() const noexcept { return static_cast<bool>(ref_); }

  private:
    com_ptr<IWeakReference> ref_;
};

template <typename T> weak_ref<T> make_weak(const com_ptr<T>& object) {
    return weak_ref<T>(object);
}

} // namespace rt
