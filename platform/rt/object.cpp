/*
 * Implements the shared machinery of runtime-class objects: a strong count packed into one atomic
 * word, weak references through a separately counted weak_block, QueryInterface dispatch, GetIids
 * and class names. Taking a weak reference moves the count from the word into the block, and from
 * then on every add-ref and release goes through the block. Also holds the module object counter,
 * a task allocator that tests can make fail, and helpers that read the name and interfaces of an
 * IInspectable.
 */
#include "rt/object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace rt {

namespace {

std::atomic<std::uint32_t> g_moduleObjects{0};
// The number of CoTaskMemAlloc calls still to fail.
std::atomic<unsigned> g_failingTaskAllocations{0};

// Answers QueryInterface for the object model's own implementation objects
// (not an interface: the pointer is the object_root itself).
constexpr guid object_root_iid = guid_from_name("rt.object_root.identity");

} // namespace

std::uint32_t module_object_count() noexcept {
    return g_moduleObjects.load();
}

void detail::module_lock() noexcept {
    g_moduleObjects.fetch_add(1);
}

void detail::module_unlock() noexcept {
    g_moduleObjects.fetch_sub(1);
}

void testing::fail_task_allocations(unsigned count) noexcept {
    g_failingTaskAllocations = count;
}

void* CoTaskMemAlloc(std::size_t bytes) noexcept {
    unsigned failing = g_failingTaskAllocations.load();
    // Claims one pending failure: a failed compare-exchange reloads failing and retries, and a
    // count already at 0 leaves the loop with nothing changed.
    while (failing > 0 && !g_failingTaskAllocations.compare_exchange_weak(failing, failing - 1)) {
    }
    if (failing > 0)
        return nullptr;
    // A zero-byte request still asks for one byte, so success gives a non-null pointer.
    return std::malloc(bytes ? bytes : 1);
}

void CoTaskMemFree(void* memory) noexcept {
    std::free(memory);
}

std::string to_string(const guid& id) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", id.Data1,
                  id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                  id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// The weak-reference block: holds the object's strong count once a weak
// reference exists, and lives (by its own count) until the object and every
// weak reference are gone.
class weak_block final : public IWeakReference {
  public:
    weak_block(object_root* object, std::uint32_t strong) noexcept
        : object_(object), strong_(strong) {}

    HRESULT QueryInterface(const guid& id, void** object) noexcept override {
        if (!object)
            return E_POINTER;
        if (id == IUnknown::iid || id == IWeakReference::iid) {
            *object = static_cast<IWeakReference*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() noexcept override { return weak_.fetch_add(1) + 1; }
    std::uint32_t Release() noexcept override {
        const std::uint32_t left = weak_.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Resolve(const guid& id, void** object) noexcept override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // Takes a strong reference only while the count is above zero, so a destroyed object is
        // never revived; a count of 0 gives S_OK with a null result.
        std::uint32_t strong = strong_.load();
        do {
            if (strong == 0)
                return S_OK; // gone
        } while (!strong_.compare_exchange_weak(strong, strong + 1));
        const HRESULT result = object_->root_query_interface(id, object);
        // root_query_interface added its own reference on success; this drops the temporary one
        // taken above.
        object_->root_release();
        return result;
    }

    std::uint32_t increment_strong() noexcept { return strong_.fetch_add(1) + 1; }
    std::uint32_t decrement_strong() noexcept { return strong_.fetch_sub(1) - 1; }
    std::uint32_t strong() const noexcept { return strong_.load(); }

  private:
    object_root* object_;
    std::atomic<std::uint32_t> strong_;
    std::atomic<std::uint32_t> weak_{1}; // the object's own reference
};

namespace {

bool is_block(std::uintptr_t state) {
    return (state & 1) != 0;
}

weak_block* block_of(std::uintptr_t state) {
    // Clearing the tag bit gives back the block address; the block's alignment keeps that bit
    // free.
    return reinterpret_cast<weak_block*>(state & ~static_cast<std::uintptr_t>(1));
}

} // namespace

object_root::~object_root() {
    // Gives up the object's reference on the block; weak references still held keep it alive, and
    // their Resolve then finds a strong count of 0.
    const std::uintptr_t state = state_.load();
    if (is_block(state))
        block_of(state)->Release();
}

std::uint32_t object_root::root_add_ref() noexcept {
    std::uintptr_t state = state_.load();
    for (;;) {
        if (is_block(state))
            return block_of(state)->increment_strong();
        // The inline count sits above the tag bit, so one reference is 2: state 6 (count 3)
        // becomes 8, and 4 is returned.
        if (state_.compare_exchange_weak(state, state + 2))
            return static_cast<std::uint32_t>((state >> 1) + 1);
    }
}

std::uint32_t object_root::root_release() noexcept {
    std::uintptr_t state = state_.load();
    for (;;) {
        if (is_block(state)) {
            const std::uint32_t left = block_of(state)->decrement_strong();
            if (left == 0)
                destroy();
            return left;
        }
        // State 6 (count 3) becomes 4, and 2 is returned; reaching 0 destroys the object.
        if (state_.compare_exchange_weak(state, state - 2)) {
            const auto left = static_cast<std::uint32_t>((state >> 1) - 1);
            if (left == 0)
                destroy();
            return left;
        }
    }
}

void object_root::destroy() noexcept {
    // A reference taken and released again while the destructor runs brings the count back to 0;
    // this flag stops a second delete.
    if (destroying_)
        return;
    destroying_ = true;
    delete this;
}

std::uint32_t object_root::strong_count() const noexcept {
    const std::uintptr_t state = state_.load();
    return is_block(state) ? block_of(state)->strong() : static_cast<std::uint32_t>(state >> 1);
}

HRESULT object_root::root_get_weak_reference(IWeakReference** weakReference) noexcept {
    if (!weakReference)
        return E_POINTER;
    *weakReference = nullptr;
    std::uintptr_t state = state_.load();
    for (;;) {
        if (is_block(state)) {
            weak_block* block = block_of(state);
            block->AddRef();
            *weakReference = block;
            return S_OK;
        }
        // The block takes over the count read from the word; std::nothrow turns allocation failure
        // into E_OUTOFMEMORY.
        auto* block = new (std::nothrow) weak_block(this, static_cast<std::uint32_t>(state >> 1));
        if (!block)
            return E_OUTOFMEMORY;
        // Installs the tagged block pointer only if the word still holds the copied count. On
        // failure state is reloaded, and if another thread installed a block first, the next pass
        // shares that block.
        if (state_.compare_exchange_strong(state, reinterpret_cast<std::uintptr_t>(block) | 1)) {
            // The block now holds two weak references: the object's and the caller's.
            block->AddRef(); // the caller's reference
            *weakReference = block;
            return S_OK;
        }
        delete block; // the count changed meanwhile: try again
    }
}

HRESULT object_root::root_query_interface(const guid& id, void** object) noexcept {
    if (!object)
        return E_POINTER;
    void* found = find_own_interface(id);
    if (!found) {
        // An IUnknown request that no listed interface claims is answered by identity(), the
        // object's single IUnknown pointer.
        if (id == IUnknown::iid)
            found = identity();
        else if (id == IInspectable::iid && is_inspectable())
            found = static_cast<IInspectable*>(identity());
        else if (id == IWeakReferenceSource::iid)
            found = static_cast<IWeakReferenceSource*>(&standard_);
        else if (id == IAgileObject::iid)
            found = static_cast<IAgileObject*>(&standard_);
        else if (id == object_root_iid)
            found = this;
        else
            found = find_base_interface(id);
    }
    *object = found;
    if (!found)
        return E_NOINTERFACE;
    root_add_ref();
    return S_OK;
}

std::vector<guid> object_root::interface_ids() const {
    std::vector<guid> all;
    append_iids(all);
    std::vector<guid> unique;
    // Keeps the first occurrence of each identifier, so an interface reached through two list
    // entries is reported once, at its first position.
    for (const guid& id : all)
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    return unique;
}

HRESULT object_root::root_get_iids(std::uint32_t* count, guid** iids) noexcept {
    if (!count || !iids)
        return E_POINTER;
    *count = 0;
    *iids = nullptr;
    try {
        const std::vector<guid> ids = interface_ids();
        // With no interfaces the result is S_OK, count 0 and a null array, with no allocation.
        if (ids.empty())
            return S_OK;
        // The caller owns the array and frees it with CoTaskMemFree, as get_interfaces does.
        auto* buffer = static_cast<guid*>(CoTaskMemAlloc(ids.size() * sizeof(guid)));
        if (!buffer)
            return E_OUTOFMEMORY;
        std::memcpy(static_cast<void*>(buffer), ids.data(), ids.size() * sizeof(guid));
        *count = static_cast<std::uint32_t>(ids.size());
        *iids = buffer;
        return S_OK;
    } catch (...) {
        return to_hresult();
    }
}

HRESULT object_root::root_get_runtime_class_name(HSTRING* name) noexcept {
    if (!name)
        return E_POINTER;
    *name = nullptr;
    // detach hands the buffer's reference to the caller; an empty name comes out as a null
    // HSTRING.
    try {
        *name = class_name().detach();
        return S_OK;
    } catch (...) {
        return to_hresult();
    }
}

object_root* detail::root_of(IUnknown* object) noexcept {
    void* root = nullptr;
    // A failed query or a null result gives null.
    if (!object || object->QueryInterface(object_root_iid, &root) < 0 || !root)
        return nullptr;
    auto* result = static_cast<object_root*>(root);
    result->root_release(); // borrowed: the caller holds the object
    return result;
}

hstring get_class_name(IInspectable* object) {
    HSTRING name = nullptr;
    if (!object || object->GetRuntimeClassName(&name) < 0)
        return {};
    // attach takes over the reference the call handed out, so the buffer is released along with
    // the hstring.
    return hstring::attach(name);
}

std::vector<guid> get_interfaces(IInspectable* object) {
    std::vector<guid> result;
    std::uint32_t count = 0;
    guid* iids = nullptr;
    if (!object || object->GetIids(&count, &iids) < 0)
        return result;
    // A count of 0 with a null array gives an empty vector; the array is copied before it is
    // freed.
    result.assign(iids, iids + count);
    CoTaskMemFree(iids);
    return result;
}

} // namespace rt
