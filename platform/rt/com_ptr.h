// The base interfaces (IUnknown, IInspectable and the weak-reference pair) and
// com_ptr<T>, the strong reference to an interface or to an implementation
// class, with as<I>() / try_as<I>() and identity comparison.
#pragma once

#include "rt/guid.h"
#include "rt/hresult.h"
#include "rt/hstring.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt {

enum class TrustLevel : std::int32_t { BaseTrust = 0, PartialTrust = 1, FullTrust = 2 };

struct IUnknown {
    static constexpr guid iid{"00000000-0000-0000-C000-000000000046"};
    virtual HRESULT QueryInterface(const guid& id, void** object) noexcept = 0;
    virtual std::uint32_t AddRef() noexcept = 0;
    virtual std::uint32_t Release() noexcept = 0;

  protected:
    ~IUnknown() = default;
};

struct IInspectable : IUnknown {
    static constexpr guid iid{"AF86E2E0-B12D-4C6A-9C5A-D7AA65101E90"};
    // The interfaces the object declares, in a buffer from CoTaskMemAlloc that
    // the caller frees with CoTaskMemFree (no buffer when there are none).
    virtual HRESULT GetIids(std::uint32_t* count, guid** iids) noexcept = 0;
    // The caller owns the returned string.
    virtual HRESULT GetRuntimeClassName(HSTRING* className) noexcept = 0;
    virtual HRESULT GetTrustLevel(TrustLevel* trustLevel) noexcept = 0;

  protected:
    ~IInspectable() = default;
};

struct IWeakReference : IUnknown {
    static constexpr guid iid{"00000037-0000-0000-C000-000000000046"};
    // The object's interface id with a new strong reference, or null (and
    // S_OK) once the object is gone.
    virtual HRESULT Resolve(const guid& id, void** object) noexcept = 0;

  protected:
    ~IWeakReference() = default;
};

struct IWeakReferenceSource : IUnknown {
    static constexpr guid iid{"00000038-0000-0000-C000-000000000046"};
    virtual HRESULT GetWeakReference(IWeakReference** weakReference) noexcept = 0;

  protected:
    ~IWeakReferenceSource() = default;
};

// Marks an object that may be called from any thread.
struct IAgileObject : IUnknown {
    static constexpr guid iid{"94EA2B94-E9CC-49E0-C0FF-EE64CA8F5B90"};

  protected:
    ~IAgileObject() = default;
};

// Memory for buffers handed across an interface (GetIids).
void* CoTaskMemAlloc(std::size_t bytes) noexcept;
void CoTaskMemFree(void* memory) noexcept;

class object_root;

// An interface: a type with a static `iid`.
template <typename T>
concept interface_type = requires {
    { T::iid } -> std::convertible_to<guid>;
};

// An implementation class made with rt::implements or rt::composes.
template <typename T>
concept implementation_type = std::is_base_of_v<object_root, T>;

struct take_ownership_t {};
inline constexpr take_ownership_t take_ownership{};

namespace detail {
// Borrowed: the implementation object behind an interface pointer, or null
// when the object was not made by this object model.
object_root* root_of(IUnknown* object) noexcept;
template <typename D> D* self_of(IUnknown* object) noexcept;
} // namespace detail

template <typename T> class com_ptr {
  public:
    using type = T;

    com_ptr() noexcept = default;
    com_ptr(std::nullptr_t) noexcept {}
    // Takes over the reference that `p` carries.
    com_ptr(T* p, take_ownership_t) noexcept : ptr_(p) {}
    com_ptr(const com_ptr& other) noexcept : ptr_(other.ptr_) { add_ref(); }
    com_ptr(com_ptr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        com_ptr(const com_ptr<U>& other)
    noexcept : ptr_(other.get()) { add_ref(); }
    template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) com_ptr(com_ptr<U>&& other)
    noexcept : ptr_(other.detach()) {}
    ~com_ptr() { release(); }

    com_ptr& operator=(const com_ptr& other) noexcept {
        copy_from(other.ptr_);
        return *this;
    }
    com_ptr& operator=(com_ptr&& other) noexcept {
        if (this != &other) {
            release();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    com_ptr& operator=(std::nullptr_t) noexcept {
        release();
        return *this;
    }

    T* get() const noexcept { return ptr_; }
    T* operator->() const noexcept { return ptr_; }
    T& operator*() const noexcept { return *ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }

    // For out parameters: releases what is held and gives the slot.
    T** put() noexcept {
        release();
        return &ptr_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    T* detach() noexcept { return std::exchange(ptr_, nullptr); }
    void attach(T* p) noexcept {
        release();
        ptr_ = p;
    }
    // Holds `p` with a new reference.
    void copy_from(T* p) noexcept {
        if (p)
            p->AddRef();
        release();
        ptr_ = p;
    }

    // The same object through interface (or implementation class) U; throws
    // hresult_error(E_NOINTERFACE) when it has none. A null reference gives null.
    template <typename U> com_ptr<U> as() const {
        com_ptr<U> result = try_as<U>();
        if (!result && ptr_)
            throw_hresult(E_NOINTERFACE);
        return result;
    }

    // As as<U>(), but null when the object has no such interface.
    template <typename U> com_ptr<U> try_as() const noexcept {
        com_ptr<U> result;
        if (!ptr_)
            return result;
        if constexpr (interface_type<U>) {
            void* out = nullptr;
            if (ptr_->QueryInterface(guid_of<U>(), &out) >= 0)
                result.attach(static_cast<U*>(out));
        } else {
            static_assert(implementation_type<U>, "try_as needs an interface or implementation");
            result.copy_from(detail::self_of<U>(as_unknown()));
        }
        return result;
    }

    friend bool operator==(const com_ptr& a, const com_ptr& b) noexcept { return a.ptr_ == b.ptr_; }
    friend bool operator==(const com_ptr& a, std::nullptr_t) noexcept { return !a.ptr_; }

  private:
    IUnknown* as_unknown() const noexcept {
        if constexpr (interface_type<T>)
            return ptr_;
        else
            return ptr_->identity_unknown();
    }
    void add_ref() noexcept {
        if (ptr_)
            ptr_->AddRef();
    }
    void release() noexcept {
        if (T* p = std::exchange(ptr_, nullptr))
            p->Release();
    }

    T* ptr_ = nullptr;
};

// A new reference to the object behind a raw interface pointer (null stays null).
template <typename T> com_ptr<T> copy_from_abi(T* p) noexcept {
    com_ptr<T> result;
    result.copy_from(p);
    return result;
}

// The object's identity (its IUnknown), as a new reference.
template <typename T> com_ptr<IUnknown> identity_of(const com_ptr<T>& object) noexcept {
    return object.template try_as<IUnknown>();
}

// Whether two references, through whatever interfaces, hold the same object.
// Two null references are the same; null and non-null are not.
template <typename A, typename B>
bool same_object(const com_ptr<A>& a, const com_ptr<B>& b) noexcept {
    return identity_of(a).get() == identity_of(b).get();
}

// GetRuntimeClassName and GetIids through a reference (empty on failure).
hstring get_class_name(IInspectable* object);
std::vector<guid> get_interfaces(IInspectable* object);

} // namespace rt
