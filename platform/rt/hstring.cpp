/*
 * Implements hstring's shared buffers. allocate makes a buffer with count 1 holding a
 * NUL-terminated copy, copies share it through add_ref, and release frees it when the last holder
 * lets go. The empty string never has a buffer, so the accessors and boundary functions treat a
 * null HSTRING as u"" of length 0.
 */
#include "rt/hstring.h"

#include "win32/text.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace rt {

struct hstring_buffer {
    std::atomic<std::uint32_t> refs;
    std::uint32_t length;
    char16_t text[1]; // length + 1 characters follow
};

namespace {

HSTRING allocate(std::u16string_view text) {
    if (text.empty())
        return nullptr;
    // Header, then the characters, then the NUL: with an 8-byte header, 3 characters take 8 + 4 *
    // 2 = 16 bytes.
    const std::size_t bytes = offsetof(hstring_buffer, text) + (text.size() + 1) * sizeof(char16_t);
    void* memory = std::malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    auto* buffer = new (memory) hstring_buffer{{1}, static_cast<std::uint32_t>(text.size()), {}};
    std::memcpy(buffer->text, text.data(), text.size() * sizeof(char16_t));
    buffer->text[text.size()] = u'\0';
    return buffer;
}

void add_ref(HSTRING b) noexcept {
    if (b)
        b->refs.fetch_add(1, std::memory_order_relaxed);
}

void release(HSTRING b) noexcept {
    // fetch_sub returns the old count, so 1 means this was the last holder. acq_rel makes the
    // other holders' earlier accesses complete before the buffer is freed.
    if (b && b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~hstring_buffer();
        std::free(b);
    }
}

} // namespace

hstring::hstring(const char16_t* text) : buffer_(allocate(text ? text : u"")) {}

hstring::hstring(std::u16string_view text) : buffer_(allocate(text)) {}

hstring::hstring(const hstring& other) noexcept : buffer_(other.buffer_) {
    add_ref(buffer_);
}

hstring& hstring::operator=(const hstring& other) noexcept {
    // Adding before releasing keeps self-assignment from freeing the shared buffer.
    add_ref(other.buffer_);
    release(buffer_);
    buffer_ = other.buffer_;
    return *this;
}

hstring& hstring::operator=(hstring&& other) noexcept {
    if (this != &other) {
        release(buffer_);
        buffer_ = other.buffer_;
        other.buffer_ = nullptr;
    }
    return *this;
}

hstring::~hstring() {
    release(buffer_);
}

const char16_t* hstring::c_str() const noexcept {
    return buffer_ ? buffer_->text : u"";
}

std::uint32_t hstring::size() const noexcept {
    return buffer_ ? buffer_->length : 0;
}

// Joins in a temporary u16string, then copies into a new buffer; two empty operands give an empty
// string with no buffer.
hstring operator+(const hstring& a, std::u16string_view b) {
    std::u16string joined(a.view());
    joined.append(b);
    return hstring(joined);
}

hstring operator+(std::u16string_view a, const hstring& b) {
    std::u16string joined(a);
    joined.append(b.view());
    return hstring(joined);
}

hstring operator+(const hstring& a, const hstring& b) {
    return a + b.view();
}

std::string to_utf8(std::u16string_view text) {
    return win32::Utf16ToUtf8(text);
}

// A null text yields the empty string whatever length says, and any empty result is a null
// HSTRING.
void WindowsCreateString(const char16_t* text, std::uint32_t length, HSTRING* out) {
    *out = allocate(std::u16string_view(text ? text : u"", text ? length : 0));
}

const char16_t* WindowsGetStringRawBuffer(HSTRING value, std::uint32_t* length) noexcept {
    if (length)
        *length = value ? value->length : 0;
    return value ? value->text : u"";
}

} // namespace rt
