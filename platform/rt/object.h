// Runtime-class implementations: one reference count per object shared by all
// its interfaces, QueryInterface, GetIids, GetRuntimeClassName, GetTrustLevel,
// weak-reference support and the module object count, given to a class by
// rt::implements (a class of its own) or rt::composes (a class extending an
// implementation class of the platform). See rt/rt.h for usage.
#pragma once

#include "rt/com_ptr.h"

#include <atomic>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// The process-wide count of live objects of the module: every object made
// with implements/composes counts once from construction to destruction, unless
// the interface lists of all its levels hold no_module_lock (platform classes
// opt out that way; a program class composing one still counts once).
std::uint32_t module_object_count() noexcept;

namespace detail {
void module_lock() noexcept;
void module_unlock() noexcept;
} // namespace detail

// Markers for an interface list.
struct no_module_lock {};
// In a composes<> list: an interface that the composed base already
// implements (an overridable interface whose methods the class overrides), to
// be reported at this position of the class's own list.
template <interface_type I> struct overrides {};

class object_root {
  public:
    object_root(const object_root&) = delete;
    object_root& operator=(const object_root&) = delete;

    std::uint32_t root_add_ref() noexcept;
    std::uint32_t root_release() noexcept;
    // Own interfaces, then IUnknown, IInspectable, IWeakReferenceSource and
    // IAgileObject, then (for a composing class) those of the composed base.
    HRESULT root_query_interface(const guid& id, void** object) noexcept;
    HRESULT root_get_iids(std::uint32_t* count, guid** iids) noexcept;
    HRESULT root_get_runtime_class_name(HSTRING* name) noexcept;
    HRESULT root_get_weak_reference(IWeakReference** weakReference) noexcept;

    // The declared interfaces in order (own first, then the composed base's;
    // each once).
    std::vector<guid> interface_ids() const;
    // The object's identity: the IUnknown of its first interface.
    IUnknown* identity_unknown() noexcept { return identity(); }
    // The current strong count (for tests and diagnostics).
    std::uint32_t strong_count() const noexcept;

  protected:
    object_root() noexcept = default;
    virtual ~object_root();

    virtual void* find_own_interface(const guid& id) noexcept = 0;
    virtual void* find_base_interface(const guid&) noexcept { return nullptr; }
    virtual void append_iids(std::vector<guid>& iids) const = 0;
    virtual hstring class_name() const = 0;
    virtual IUnknown* identity() noexcept = 0;
    virtual bool is_inspectable() const noexcept = 0;

  private:
    friend class weak_block;

    void destroy() noexcept;

    // IWeakReferenceSource and IAgileObject of every object; their IUnknown
    // methods are the object's.
    struct standard_interfaces final : IWeakReferenceSource, IAgileObject {
        explicit standard_interfaces(object_root* owner) noexcept : root(owner) {}
        HRESULT QueryInterface(const guid& id, void** object) noexcept override {
            return root->root_query_interface(id, object);
        }
        std::uint32_t AddRef() noexcept override { return root->root_add_ref(); }
        std::uint32_t Release() noexcept override { return root->root_release(); }
        HRESULT GetWeakReference(IWeakReference** weakReference) noexcept override {
            return root->root_get_weak_reference(weakReference);
        }
        object_root* root;
    };

    // Either the strong count shifted left by one, or (low bit set) the
    // address of the weak-reference block that holds the count once a weak
    // reference has been taken.
    std::atomic<std::uintptr_t> state_{2};
    // Set once the count has reached zero: references taken and given back
    // while the destructor runs do not destroy the object a second time.
    bool destroying_ = false;
    standard_interfaces standard_{this};
};

namespace detail {

template <typename T> struct overrides_of { static constexpr bool value = false; };
template <typename I> struct overrides_of<overrides<I>> {
    static constexpr bool value = true;
    using type = I;
};

template <typename T>
constexpr bool is_marker = std::is_same_v<T, no_module_lock> || overrides_of<T>::value;

template <typename Owner, std::size_t N> struct marker_slot {};

template <typename Owner, std::size_t N, typename T>
using base_for = std::conditional_t<is_marker<T>, marker_slot<Owner, N>, T>;

template <typename Owner, typename Seq, typename... Is> struct interface_bases;
template <typename Owner, std::size_t... N, typename... Is>
struct interface_bases<Owner, std::index_sequence<N...>, Is...> : base_for<Owner, N, Is>... {};

template <typename Owner, typename... Is>
using interface_bases_t = interface_bases<Owner, std::index_sequence_for<Is...>, Is...>;

template <typename... Is> struct first_interface { using type = void; };
template <typename I, typename... Rest> struct first_interface<I, Rest...> {
    using type = std::conditional_t<is_marker<I>, typename first_interface<Rest...>::type, I>;
};
template <typename... Is> using first_interface_t = typename first_interface<Is...>::type;

template <typename... Is>
constexpr bool counts_in_module = !(std::is_same_v<Is, no_module_lock> || ...);

// The name a class reports: its own `runtime_class_name`, else the name of its
// first interface (`interface_name`), else none.
template <typename D, typename First> hstring declared_class_name() {
    if constexpr (requires { D::runtime_class_name; })
        return hstring(std::u16string_view(D::runtime_class_name));
    else if constexpr (requires { First::interface_name; })
        return hstring(std::u16string_view(First::interface_name));
    else
        return hstring();
}

// Counts an object in the module's object count while it lives (when Counts).
template <bool Counts> struct module_count {
    module_count() noexcept {
        if constexpr (Counts)
            module_lock();
    }
    ~module_count() {
        if constexpr (Counts)
            module_unlock();
    }
    module_count(const module_count&) = delete;
    module_count& operator=(const module_count&) = delete;
};

// I itself, or an interface that I derives from as its `base_interface` (and
// so on down that chain): one listed interface answers them all.
template <typename I, typename Self> void* match_interface(Self* self, const guid& id) noexcept {
    I* p = static_cast<I*>(self);
    if (id == guid_of<I>())
        return p;
    if constexpr (requires { typename I::base_interface; })
        return match_interface<typename I::base_interface>(p, id);
    else
        return nullptr;
}

// GetIids reports runtime interfaces only: an interface deriving from IUnknown
// alone (a classic COM interface) is answered by QueryInterface but not listed.
template <typename I> void append_interface(std::vector<guid>& iids) {
    if constexpr (std::is_base_of_v<IInspectable, I>)
        iids.push_back(guid_of<I>());
    if constexpr (requires { typename I::base_interface; })
        append_interface<typename I::base_interface>(iids);
}

// Lookup in one level's interface list. Self derives from the listed
// interfaces; Base is the composed base (void for none), through which the
// overrides<> entries are answered.
template <typename Base, typename... Is> struct interface_list {
    template <typename Self>
    static void* find([[maybe_unused]] Self* self, [[maybe_unused]] const guid& id) noexcept {
        void* found = nullptr;
        ((found || (found = match<Is>(self, id))), ...);
        return found;
    }
    static void append([[maybe_unused]] std::vector<guid>& iids) { (append_one<Is>(iids), ...); }

  private:
    template <typename I, typename Self> static void* match(Self* self, const guid& id) noexcept {
        if constexpr (overrides_of<I>::value)
            return match_interface<typename overrides_of<I>::type>(static_cast<Base*>(self), id);
        else if constexpr (is_marker<I>)
            return nullptr;
        else
            return match_interface<I>(self, id);
    }
    template <typename I> static void append_one(std::vector<guid>& iids) {
        if constexpr (overrides_of<I>::value)
            append_interface<typename overrides_of<I>::type>(iids);
        else if constexpr (!is_marker<I>)
            append_interface<I>(iids);
    }
};

template <typename D> D* self_of(IUnknown* object) noexcept {
    return dynamic_cast<D*>(root_of(object));
}

} // namespace detail

class weak_block;
template <typename T> class weak_ref;

// The six IUnknown/IInspectable methods, overriding those of every interface
// in the class's list.
#define RT_DETAIL_INSPECTABLE_METHODS                                                              \
    HRESULT QueryInterface(const ::rt::guid& id, void** object) noexcept {                         \
        return this->root_query_interface(id, object);                                             \
    }                                                                                              \
    std::uint32_t AddRef() noexcept {                                                              \
        return this->root_add_ref();                                                               \
    }                                                                                              \
    std::uint32_t Release() noexcept {                                                             \
        return this->root_release();                                                               \
    }                                                                                              \
    HRESULT GetIids(std::uint32_t* count, ::rt::guid** iids) noexcept {                            \
        return this->root_get_iids(count, iids);                                                   \
    }                                                                                              \
    HRESULT GetRuntimeClassName(::rt::HSTRING* name) noexcept {                                    \
        return this->root_get_runtime_class_name(name);                                            \
    }                                                                                              \
    HRESULT GetTrustLevel(::rt::TrustLevel* level) noexcept {                                      \
        if (!level)                                                                                \
            return ::rt::E_POINTER;                                                                \
        *level = ::rt::TrustLevel::BaseTrust;                                                      \
        return ::rt::S_OK;                                                                         \
    }

// Base of a runtime class D implementing the interfaces Is... (in the order of
// its interface list; markers may stand among them).
template <typename D, typename... Is>
class implements : public detail::interface_bases_t<implements<D, Is...>, Is...>,
                   public object_root {
  public:
    using default_interface = detail::first_interface_t<Is...>;
    // Whether objects of this class count in the module object count.
    static constexpr bool counted_in_module = detail::counts_in_module<Is...>;
    static_assert(!std::is_void_v<default_interface>, "a runtime class needs an interface");
    static_assert((!detail::overrides_of<Is>::value && ...),
                  "overrides<> belongs in a composes<> list");

    RT_DETAIL_INSPECTABLE_METHODS

    // A new strong reference to this object.
    com_ptr<D> get_strong() noexcept {
        root_add_ref();
        return com_ptr<D>(static_cast<D*>(this), take_ownership);
    }
    weak_ref<D> get_weak() { return weak_ref<D>(get_strong()); }

  protected:
    implements() noexcept = default;

    void* find_own_interface(const guid& id) noexcept override { return list::find(this, id); }
    void append_iids(std::vector<guid>& iids) const override { list::append(iids); }
    hstring class_name() const override {
        return detail::declared_class_name<D, default_interface>();
    }
    IUnknown* identity() noexcept override {
        return static_cast<IUnknown*>(static_cast<default_interface*>(this));
    }
    bool is_inspectable() const noexcept override {
        return std::is_base_of_v<IInspectable, default_interface>;
    }

  private:
    using list = detail::interface_list<void, Is...>;
    [[no_unique_address]] detail::module_count<counted_in_module> moduleCount_;
};

// Base of a runtime class D that extends the implementation class Base (a
// platform class such as an application, a window or a control): D answers
// its own interfaces Is... first and then Base's, overrides Base's virtual
// operations in plain C++, and calls Base's versions for what it does not
// override. Base's constructor receives the arguments given to composes.
template <typename D, typename Base, typename... Is>
class composes : public Base, public detail::interface_bases_t<composes<D, Base, Is...>, Is...> {
    using own_first = detail::first_interface_t<Is...>;

  public:
    using default_interface =
        std::conditional_t<std::is_void_v<own_first>, typename Base::default_interface, own_first>;
    // An object counts once: a level counts it unless its base already does
    // or its list holds no_module_lock.
    static constexpr bool counted_in_module =
        Base::counted_in_module || detail::counts_in_module<Is...>;

    RT_DETAIL_INSPECTABLE_METHODS

    com_ptr<D> get_strong() noexcept {
        this->root_add_ref();
        return com_ptr<D>(static_cast<D*>(this), take_ownership);
    }
    weak_ref<D> get_weak() { return weak_ref<D>(get_strong()); }

  protected:
    template <typename... Args>
    explicit composes(Args&&... args) : Base(std::forward<Args>(args)...) {}

    void* find_own_interface(const guid& id) noexcept override { return list::find(this, id); }
    void* find_base_interface(const guid& id) noexcept override {
        if (void* found = Base::find_own_interface(id))
            return found;
        return Base::find_base_interface(id);
    }
    void append_iids(std::vector<guid>& iids) const override {
        list::append(iids);
        Base::append_iids(iids);
    }
    hstring class_name() const override {
        if constexpr (
            requires { D::runtime_class_name; } || requires { own_first::interface_name; })
            return detail::declared_class_name<D, own_first>();
        else
            return Base::class_name();
    }
    IUnknown* identity() noexcept override {
        if constexpr (std::is_void_v<own_first>)
            return Base::identity();
        else
            return static_cast<IUnknown*>(static_cast<own_first*>(this));
    }
    bool is_inspectable() const noexcept override {
        return std::is_base_of_v<IInspectable, default_interface>;
    }

  private:
    using list = detail::interface_list<Base, Is...>;
    [[no_unique_address]] detail::module_count<!Base::counted_in_module &&
                                               detail::counts_in_module<Is...>>
        moduleCount_;
};

#undef RT_DETAIL_INSPECTABLE_METHODS

// Makes a new object of runtime class D (reference count 1) and returns it
// through its first (default) interface.
template <typename D, typename... Args>
com_ptr<typename D::default_interface> make(Args&&... args) {
    D* object = new D(std::forward<Args>(args)...);
    return com_ptr<typename D::default_interface>(
        static_cast<typename D::default_interface*>(object), take_ownership);
}

// Makes a new object of runtime class D and returns it as D itself.
template <typename D, typename... Args> com_ptr<D> make_self(Args&&... args) {
    return com_ptr<D>(new D(std::forward<Args>(args)...), take_ownership);
}

// The implementation object D behind a reference, or null when the object is
// not a D (borrowed: valid while the reference is held).
template <typename D, typename T> D* get_self(const com_ptr<T>& object) noexcept {
    if (!object)
        return nullptr;
    if constexpr (implementation_type<T>)
        return dynamic_cast<D*>(object.get());
    else
        return detail::self_of<D>(object.get());
}

namespace testing {
// Makes the next `count` CoTaskMemAlloc calls fail (GetIids then reports
// E_OUTOFMEMORY).
void fail_task_allocations(unsigned count) noexcept;
} // namespace testing

} // namespace rt

#include "rt/weak_ref.h"
