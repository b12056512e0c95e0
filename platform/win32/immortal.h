// Process-wide objects of the layer that are never destroyed: detached threads
// may still wait, look up handles or convert text while the process exits, so
// these must outlive the destructors of static objects. Internal to the layer.
#pragma once

#include <new>

namespace win32::detail {

// The one object of type T for this Tag, made on first use, never destroyed.
template <typename T, typename Tag = T> T& Immortal() {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = ::new (static_cast<void*>(storage)) T();
    return *object;
}

} // namespace win32::detail
