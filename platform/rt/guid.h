// Interface identifiers: a 16-byte GUID, written and parsed in the usual
// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" form, and guid_of<T>() which gives
// every interface (and every instantiation of a parameterised interface) its
// identifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

struct guid {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    constexpr guid() = default;
    constexpr guid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3,
                   const std::uint8_t (&d4)[8])
        : Data1(d1), Data2(d2),
          Data3(d3), Data4{d4[0], d4[1], d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]} {}

    // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (braces optional). A malformed
    // text in a constant expression fails to compile.
    constexpr explicit guid(std::string_view text) {
        if (text.size() == 38 && text.front() == '{' && text.back() == '}')
            text = text.substr(1, 36);
        if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
            text[23] != '-')
            throw "malformed GUID text";
        Data1 = static_cast<std::uint32_t>(hex(text, 0, 8));
        Data2 = static_cast<std::uint16_t>(hex(text, 9, 4));
        Data3 = static_cast<std::uint16_t>(hex(text, 14, 4));
        Data4[0] = static_cast<std::uint8_t>(hex(text, 19, 2));
        Data4[1] = static_cast<std::uint8_t>(hex(text, 21, 2));
        for (std::size_t i = 0; i < 6; ++i)
            Data4[2 + i] = static_cast<std::uint8_t>(hex(text, 24 + 2 * i, 2));
    }

    friend constexpr bool operator==(const guid& a, const guid& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return false;
        return true;
    }

    // An order for sorted containers (by the fields in turn).
    friend constexpr bool operator<(const guid& a, const guid& b) {
        if (a.Data1 != b.Data1)
            return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2)
            return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3)
            return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i])
                return a.Data4[i] < b.Data4[i];
        return false;
    }

  private:
    static constexpr std::uint64_t hex(std::string_view text, std::size_t at, std::size_t count) {
        std::uint64_t value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            const char c = text[i];
            int digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                throw "malformed GUID text";
            value = value * 16 + static_cast<std::uint64_t>(digit);
        }
        return value;
    }
};

static_assert(sizeof(guid) == 16);

// Upper-case text without braces.
std::string to_string(const guid& id);

// A stable identifier derived from a name (two 64-bit FNV-1a hashes, marked
// as a name-based version-5 style GUID). Used for parameterised interfaces,
// whose identifier depends on their type arguments.
constexpr guid guid_from_name(std::string_view name) {
    std::uint64_t h1 = 0xcbf29ce484222325ull;
    std::uint64_t h2 = 0x84222325cbf29ce4ull;
    for (char c : name) {
        h1 = (h1 ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
        h2 = (h2 ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
        h2 ^= h2 >> 29;
    }
    guid g;
    g.Data1 = static_cast<std::uint32_t>(h1 >> 32);
    g.Data2 = static_cast<std::uint16_t>(h1 >> 16);
    g.Data3 = static_cast<std::uint16_t>((h1 & 0x0FFF) | 0x5000);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<std::uint8_t>(h2 >> (8 * i));
    g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

namespace detail {
template <typename T> constexpr std::string_view type_signature() {
    return __PRETTY_FUNCTION__;
}
} // namespace detail

// The identifier of interface T: its own `static constexpr rt::guid iid`, or
// for types without one (parameterised interfaces), one derived from the
// type's full name.
template <typename T> constexpr guid guid_of() {
    if constexpr (requires { T::iid; })
        return T::iid;
    else
        return guid_from_name(detail::type_signature<T>());
}

} // namespace rt

template <> struct std::hash<rt::guid> {
    std::size_t operator()(const rt::guid& id) const noexcept {
        std::size_t h = id.Data1 ^ (std::size_t{id.Data2} << 16) ^ (std::size_t{id.Data3} << 32);
        for (int i = 0; i < 8; ++i)
            h = h * 131 + id.Data4[i];
        return h;
    }
};
