/*
 * Implements the base64 form of the CryptBinaryToString and CryptStringToBinary calls, in ANSI and
 * wide variants. Each exported function forwards to a template that checks its arguments, sets the
 * last error on failure and follows a two-call size protocol. Encode builds narrow text, which
 * EncodeInto copies into the caller's character type. Decode turns the caller's characters into
 * bytes, which DecodeInto copies out.
 */
#include "win32/crypt.h"

#include "win32/errors.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Encoded text is broken into lines of this many characters unless CRYPT_STRING_NOCRLF is set.
constexpr std::size_t kLineLength = 64;
constexpr DWORD kEncoderModifiers = CRYPT_STRING_NOCR | CRYPT_STRING_NOCRLF;

std::string Encode(const BYTE* data, DWORD size, DWORD flags) {
    std::string plain;
    // Each started group of three bytes becomes four characters: 5 bytes reserve (5+2)/3*4 = 8.
    plain.reserve((size + 2) / 3 * 4);
    for (DWORD i = 0; i < size; i += 3) {
        const DWORD left = std::min<DWORD>(3, size - i);
        // Packs up to three bytes into 24 bits, with missing bytes read as zero. Slices that cover
        // only missing bytes become '='. For example, the single byte 0x4D gives 0x4D0000, whose
        // first two slices are indexes 19 and 16, followed by two '='.
        const unsigned long group = (static_cast<unsigned long>(data[i]) << 16) |
                                    (left > 1 ? data[i + 1] << 8 : 0) |
                                    (left > 2 ? data[i + 2] : 0);
        plain += kAlphabet[(group >> 18) & 0x3F];
        plain += kAlphabet[(group >> 12) & 0x3F];
        plain += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        plain += left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    if (flags & CRYPT_STRING_NOCRLF)
        return plain;
    // NOCR keeps line feeds but drops carriage returns. The last line also gets a break, while
    // empty input gives empty text.
    const char* lineEnd = (flags & CRYPT_STRING_NOCR) ? "\n" : "\r\n";
    std::string text;
    for (std::size_t start = 0; start < plain.size(); start += kLineLength)
        text += plain.substr(start, kLineLength) + lineEnd;
    return text;
}

template <typename Char>
BOOL EncodeInto(const BYTE* data, DWORD size, DWORD flags, Char* text, DWORD* length) {
    // Flag bits other than the two modifiers, or any format but base64, are rejected.
    if (length == nullptr || (data == nullptr && size > 0) ||
        (flags & ~kEncoderModifiers) != CRYPT_STRING_BASE64) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string encoded = Encode(data, size, flags);
    // The needed size counts the terminating zero, but a successful copy reports the length
    // without it.
    const auto needed = static_cast<DWORD>(encoded.size() + 1);
    if (text == nullptr) {
        *length = needed;
        return TRUE;
    }
    if (*length < needed) {
        *length = needed;
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::copy(encoded.begin(), encoded.end(), text);
    text[encoded.size()] = 0;
    *length = static_cast<DWORD>(encoded.size());
    return TRUE;
}

int Sextet(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The decoded bytes, or nothing when the text is not base64.
template <typename Char> std::optional<std::vector<BYTE>> Decode(const Char* text, DWORD length) {
    std::vector<BYTE> bytes;
    unsigned long group = 0;
    int inGroup = 0;
    int padding = 0;
    for (DWORD i = 0; i < length; ++i) {
        // Going through the unsigned type keeps narrow bytes above 127 from turning negative.
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
        if (IsSpace(c))
            continue;
        // Padding is only counted here; its number and position are checked after the loop.
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = Sextet(c);
        if (value < 0 || padding > 0) // nothing but padding may follow padding
            return std::nullopt;
        group = (group << 6) | static_cast<unsigned long>(value);
        if (++inGroup == 4) {
            bytes.push_back(static_cast<BYTE>(group >> 16));
            bytes.push_back(static_cast<BYTE>(group >> 8));
            bytes.push_back(static_cast<BYTE>(group));
            group = 0;
            inGroup = 0;
        }
    }
    // A single leftover sextet cannot make a byte, and any padding must complete the last group to
    // four. Leftovers of two or three with no padding are accepted.
    if (inGroup == 1 || padding > 2 || (padding > 0 && inGroup + padding != 4))
        return std::nullopt;
    // Bits below whole bytes are dropped: two sextets hold 12 bits and give one byte, while three
    // hold 18 bits and give two.
    if (inGroup == 2) {
        bytes.push_back(static_cast<BYTE>(group >> 4));
    } else if (inGroup == 3) {
        bytes.push_back(static_cast<BYTE>(group >> 10));
        bytes.push_back(static_cast<BYTE>(group >> 2));
    }
    return bytes;
}

template <typename Char>
BOOL DecodeInto(const Char* text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                DWORD* skipped, DWORD* usedFlags) {
    if (text == nullptr || size == nullptr || flags != CRYPT_STRING_BASE64) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A zero length means the text ends at a zero character, so its length is measured here.
    if (length == 0)
        while (text[length] != 0)
            ++length;
    const auto bytes = Decode(text, length);
    if (!bytes) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const auto needed = static_cast<DWORD>(bytes->size());
    // With no output buffer only the size is reported, and the call succeeds.
    if (data != nullptr) {
        if (*size < needed) {
            *size = needed;
            SetLastError(ERROR_MORE_DATA);
            return FALSE;
        }
        std::copy(bytes->begin(), bytes->end(), data);
    }
    *size = needed;
    if (skipped != nullptr)
        *skipped = 0;
    if (usedFlags != nullptr)
        *usedFlags = CRYPT_STRING_BASE64;
    return TRUE;
}

} // namespace

BOOL CryptBinaryToStringA(const BYTE* data, DWORD size, DWORD flags, LPSTR text, DWORD* length) {
    return EncodeInto(data, size, flags, text, length);
}

BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR text, DWORD* length) {
    return EncodeInto(data, size, flags, text, length);
}

BOOL CryptStringToBinaryA(LPCSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* usedFlags) {
    return DecodeInto(text, length, flags, data, size, skipped, usedFlags);
}

BOOL CryptStringToBinaryW(LPCWSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* usedFlags) {
    return DecodeInto(text, length, flags, data, size, skipped, usedFlags);
}

} // namespace win32
