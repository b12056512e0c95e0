// hstring: an immutable UTF-16 string whose copies share one reference-counted
// buffer. HSTRING is its form at an interface boundary: a pointer to that
// buffer, null for the empty string.
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

struct hstring_buffer; // opaque: count, length, NUL-terminated characters
using HSTRING = hstring_buffer*;

class hstring {
  public:
    hstring() noexcept = default;
    hstring(const char16_t* text);
    hstring(std::u16string_view text);
    hstring(const std::u16string& text) : hstring(std::u16string_view(text)) {}
    hstring(const hstring& other) noexcept;
    hstring(hstring&& other) noexcept : buffer_(other.buffer_) { other.buffer_ = nullptr; }
    hstring& operator=(const hstring& other) noexcept;
    hstring& operator=(hstring&& other) noexcept;
    ~hstring();

    // Characters; always NUL-terminated (an empty string gives u"").
    const char16_t* c_str() const noexcept;
    const char16_t* data() const noexcept { return c_str(); }
    std::uint32_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    void clear() noexcept { *this = hstring(); }

    operator std::u16string_view() const noexcept { return {c_str(), size()}; }
    std::u16string_view view() const noexcept { return *this; }
    std::u16string str() const { return std::u16string(view()); }
    const char16_t* begin() const noexcept { return c_str(); }
    const char16_t* end() const noexcept { return c_str() + size(); }
    char16_t operator[](std::uint32_t i) const noexcept { return c_str()[i]; }

    friend bool operator==(const hstring& a, const hstring& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const hstring& a, std::u16string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const hstring& a, const char16_t* b) noexcept {
        return a.view() == std::u16string_view(b ? b : u"");
    }
    friend std::strong_ordering operator<=>(const hstring& a, const hstring& b) noexcept {
        return a.view() <=> b.view();
    }

    // Boundary form: the caller of detach() owns the returned HSTRING;
    // attach() takes ownership of one.
    HSTRING get_abi() const noexcept { return buffer_; }
    HSTRING detach() noexcept {
        HSTRING b = buffer_;
        buffer_ = nullptr;
        return b;
    }
    static hstring attach(HSTRING owned) noexcept {
        hstring s;
        s.buffer_ = owned;
        return s;
    }

  private:
    HSTRING buffer_ = nullptr;
};

hstring operator+(const hstring& a, std::u16string_view b);
hstring operator+(std::u16string_view a, const hstring& b);
hstring operator+(const hstring& a, const hstring& b);
inline hstring operator+(const hstring& a, const char16_t* b) {
    return a + std::u16string_view(b ? b : u"");
}
inline hstring operator+(const char16_t* a, const hstring& b) {
    return std::u16string_view(a ? a : u"") + b;
}

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD), for messages and logs.
std::string to_utf8(std::u16string_view text);

// The boundary functions for HSTRING values.
void WindowsCreateString(const char16_t* text, std::uint32_t length, HSTRING* out);
const char16_t* WindowsGetStringRawBuffer(HSTRING value, std::uint32_t* length) noexcept;

} // namespace rt

template <> struct std::hash<rt::hstring> {
    std::size_t operator()(const rt::hstring& text) const noexcept {
        return std::hash<std::u16string_view>()(text.view());
    }
};
