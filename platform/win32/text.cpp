/*
 * Converts between UTF-8 and UTF-16 for the Windows text calls and for the program's own helpers.
 * Each conversion decodes one code point at a time with DecodeUtf8 or DecodeUtf16 and re-encodes
 * it with AppendUtf16 or AppendUtf8. Ill-formed input becomes U+FFFD, or fails the call when
 * strict checking is asked for. WideCharToMultiByte and MultiByteToWideChar share the argument
 * checks and the count-or-copy step, so both follow one size protocol. lstrlenW and _wtoi treat
 * null as empty or zero.
 */
#include "win32/text.h"

#include "win32/errors.h"

#include <algorithm>
#include <climits>

namespace win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSupportedCodePage(UINT codePage) {
    // The ANSI code page is treated as UTF-8; every other code page is refused.
    return codePage == CP_UTF8 || codePage == CP_ACP;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Decodes one code point of UTF-8 at text[i] (i < length) and advances i. An
// ill-formed sequence yields U+FFFD and advances past its maximal subpart
// (the lead byte and the continuation bytes that were still valid).
char32_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t& i, bool& valid) {
    const unsigned char lead = text[i++];
    valid = true;
    if (lead < 0x80)
        return lead;

    int continuations = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t value = 0;
    // Leads 0xC0 and 0xC1 fall outside this range because they could only encode overlong forms.
    if (InRange(lead, 0xC2, 0xDF)) {
        continuations = 1;
        value = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        continuations = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            secondLow = 0xA0; // no overlong forms
        else if (lead == 0xED)
            secondHigh = 0x9F; // no surrogates
    } else if (InRange(lead, 0xF0, 0xF4)) {
        continuations = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            secondLow = 0x90; // no overlong forms
        else if (lead == 0xF4)
            secondHigh = 0x8F; // nothing above U+10FFFF
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF), by 0xC0 or 0xC1, or by 0xF5 and
        // above; only the lead byte is consumed.
        valid = false;
        return kReplacement;
    }

    for (int n = 0; n < continuations; ++n) {
        const unsigned char low = n == 0 ? secondLow : 0x80;
        const unsigned char high = n == 0 ? secondHigh : 0xBF;
        // On failure i stays on the offending byte, so that byte is decoded afresh next time: E2
        // 82 41 gives U+FFFD, then 'A'.
        if (i >= length || !InRange(text[i], low, high)) {
            valid = false;
            return kReplacement;
        }
        // Six payload bits come from each byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (text[i++] & 0x3F);
    }
    return value;
}

// Decodes one code point of UTF-16 at text[i] and advances i; a lone
// surrogate yields U+FFFD.
char32_t DecodeUtf16(const char16_t* text, std::size_t length, std::size_t& i, bool& valid) {
    const char16_t unit = text[i++];
    valid = true;
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 + (0x3D
    // << 10 | 0x200) = 0x1F600.
    if (unit <= 0xDBFF && i < length && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        const char16_t low = text[i++];
        return 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (low - 0xDC00));
    }
    // A lone low surrogate, or a high one at the end or before a unit that is not a low surrogate,
    // consumes just one unit.
    valid = false;
    return kReplacement;
}

int Utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

void AppendUtf8(char32_t cp, std::string& out) {
    const int length = Utf8Length(cp);
    if (length == 1) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    // Indexed by length; the lead byte gets what is left of cp after each continuation byte has
    // taken six bits.
    static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char buffer[4];
    // Fills from the back: U+20AC gives AC, then 82, then the lead 0xE0 | 2, making E2 82 AC.
    for (int n = length - 1; n > 0; --n) {
        buffer[n] = static_cast<char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    buffer[0] = static_cast<char>(kLeadMarks[length] | cp);
    out.append(buffer, static_cast<std::size_t>(length));
}

void AppendUtf16(char32_t cp, std::u16string& out) {
    // For example, U+1F600: 0xF600 >> 10 = 0x3D and 0xF600 & 0x3FF = 0x200, giving D83D DE00.
    if (cp >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Converts units of UTF-16; false when strict and the input is ill-formed.
bool ConvertUtf16(const char16_t* text, std::size_t units, bool strict, std::string& out) {
    out.reserve(units);
    for (std::size_t i = 0; i < units;) {
        bool valid = true;
        const char32_t cp = DecodeUtf16(text, units, i, valid);
        if (!valid && strict)
            return false;
        AppendUtf8(cp, out);
    }
    return true;
}

// Converts bytes of UTF-8; false when strict and the input is ill-formed.
bool ConvertUtf8(const char* text, std::size_t units, bool strict, std::u16string& out) {
    out.reserve(units);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < units;) {
        bool valid = true;
        const char32_t cp = DecodeUtf8(bytes, units, i, valid);
        if (!valid && strict)
            return false;
        AppendUtf16(cp, out);
    }
    return true;
}

// Checks the arguments shared by both converters and works out the number of
// input units (the terminator included for length -1).
template <typename In, typename Out>
bool CheckArguments(UINT codePage, const In* input, int inputLength, const Out* output,
                    int outputSize, std::size_t& units) {
    // A zero length fails rather than giving an empty result, and an outputSize of 0 means only
    // the size is wanted.
    if (!IsSupportedCodePage(codePage) || input == nullptr || inputLength == 0 ||
        inputLength < -1 || outputSize < 0 || (outputSize > 0 && output == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (inputLength == -1) {
        units = 0;
        while (input[units] != 0)
            ++units;
        // For example, "ab" with -1 gives 3 units, so the output ends with a terminator and the
        // result counts it.
        ++units; // the terminator is converted too
    } else {
        units = static_cast<std::size_t>(inputLength);
    }
    return true;
}

// Hands a converted text to the caller: its size when counting, else a copy
// into the caller's buffer when it fits.
template <typename Text, typename Out>
int Deliver(const Text& converted, Out* output, int outputSize) {
    // The size must fit the int result; when counting (outputSize 0), nothing is written.
    if (converted.size() > static_cast<std::size_t>(INT_MAX) ||
        (outputSize > 0 && converted.size() > static_cast<std::size_t>(outputSize))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (outputSize > 0)
        std::copy(converted.begin(), converted.end(), output);
    return static_cast<int>(converted.size());
}

} // namespace

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteBytes, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    std::size_t units = 0;
    if (!CheckArguments(codePage, wide, wideLength, multiByte, multiByteBytes, units))
        return 0;
    // Default-character options are refused outright rather than ignored.
    if (defaultChar != nullptr || usedDefaultChar != nullptr ||
        (flags & ~WC_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string converted;
    // Without WC_ERR_INVALID_CHARS, a lone surrogate becomes U+FFFD (EF BF BD) instead of failing.
    if (!ConvertUtf16(wide, units, (flags & WC_ERR_INVALID_CHARS) != 0, converted)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(converted, multiByte, multiByteBytes);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideChars) {
    std::size_t units = 0;
    if (!CheckArguments(codePage, multiByte, multiByteLength, wide, wideChars, units))
        return 0;
    if ((flags & ~MB_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string converted;
    // Without MB_ERR_INVALID_CHARS, each ill-formed UTF-8 subpart becomes U+FFFD.
    if (!ConvertUtf8(multiByte, units, (flags & MB_ERR_INVALID_CHARS) != 0, converted)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return Deliver(converted, wide, wideChars);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string result;
    // Lenient: ill-formed input becomes U+FFFD, so this conversion never fails.
    ConvertUtf16(text.data(), text.size(), /*strict=*/false, result);
    return result;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string result;
    ConvertUtf8(text.data(), text.size(), /*strict=*/false, result);
    return result;
}

int lstrlenW(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    int length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

int _wtoi(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    // Leading space, tab, line feed, vertical tab, form feed and carriage return are skipped.
    const auto isSpace = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (isSpace(*text))
        ++text;
    bool negative = false;
    if (*text == u'+' || *text == u'-') {
        negative = *text == u'-';
        ++text;
    }
    // Accumulate as a magnitude that stops growing once it passes the limit.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (*text >= u'0' && *text <= u'9') {
        magnitude = magnitude * 10 + (*text - u'0');
        // Clamping at 2^31 keeps the sum from overflowing however many digits follow; for example,
        // "99999999999" stops at 2147483648.
        if (magnitude > kLimit)
            magnitude = kLimit;
        ++text;
    }
    if (negative)
        return static_cast<int>(-magnitude); // -2^31 fits
    // Positive overflow saturates at INT_MAX, while "-99999999999" gives INT_MIN.
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

} // namespace win32
