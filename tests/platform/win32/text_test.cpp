/*
 * Checks the win32 text layer against tables of expected results. It covers UTF-16/UTF-8
 * conversion with replacement of invalid input, counting calls and length -1, failures reported as
 * zero plus a per-thread last error, _wtoi, lstrlenW and the wide printf family. The helpers in
 * the anonymous namespace repeat the program's own call patterns, so the library is tested the way
 * callers use it. Each conversion table goes through two paths, Utf16ToUtf8 or Utf8ToUtf16 and the
 * raw count-then-convert pair, and both must agree on length and content.
 */
#include "win32/errors.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace win32;

namespace {

// Converts the way the program's helpers do: a counting call, then a
// conversion into a buffer 100 units larger, cut at the first NUL.
std::string ToUtf8Like(const char16_t* wide) {
    // Length -1 makes the count include the terminator, so for u"abc" needed is 4; the 100 spare
    // zero units still end the text if the second call writes less.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> buffer(static_cast<std::size_t>(needed + 100), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer.data(), needed + 100, nullptr, nullptr);
    // Building the string from data() stops at the first NUL, so only the text up to the
    // terminator is returned.
    return buffer.data();
}

std::u16string ToWideLike(const char* narrow) {
    // Same pattern in the other direction: the count includes the terminator, and the zero-filled
    // slack keeps the result terminated.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, narrow, -1, nullptr, 0);
    std::vector<char16_t> buffer(static_cast<std::size_t>(needed + 100), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, narrow, -1, buffer.data(), needed + 100);
    return buffer.data();
}

// Formats the way the program's wide formatter does: one va_list used for the
// counting call and again for the writing call, buffer at least 8192 units.
std::u16string Format(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    // _vscwprintf counts units without the terminator, or gives -1 for a format it cannot process;
    // -1 becomes size 99, which the floor below raises to 8192.
    const int count = _vscwprintf(format, args);
    std::size_t size = static_cast<std::size_t>(count + 100);
    // The floor means short results never size the buffer: "[%s]" with 20000 units counts 20002
    // and gives 20102, so only long results go above 8192.
    if (size < 8192)
        size = 8192;
    std::vector<char16_t> buffer(size, u'\0');
    vswprintf_s(buffer.data(), size, format, args);
    va_end(args);
    // When vswprintf_s fails it leaves buffer[0] zero, so the returned string is empty rather than
    // partial.
    return buffer.data();
}

} // namespace

struct WideToUtf8Case {
    std::u16string wide; // converted with its explicit length
    std::string utf8;
};

TEST(TextConversion, WideToUtf8Table) {
    const std::vector<WideToUtf8Case> cases = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00e9t\u00e9", "\xC3\xA9t\xC3\xA9"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"x\xD800y", "x\xEF\xBF\xBDy"},                      // lone high surrogate
        {u"\xDC00", "\xEF\xBF\xBD"},                          // lone low surrogate
        {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // reversed pair
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)}, // explicit length keeps NULs
        {u"\u65e5\u672c\u8a9e", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
        // Empty input is checked only through Utf16ToUtf8, because the raw calls refuse a zero
        // length as an invalid parameter (see the failure test below).
        if (c.wide.empty())
            continue;
        // An explicit length counts no terminator, so needed equals the UTF-8 byte count exactly
        // and embedded NULs convert like any other unit.
        const int needed = WideCharToMultiByte(CP_UTF8, 0, c.wide.data(),
                                               static_cast<int>(c.wide.size()), nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(c.utf8.size()));
        // Filling with '?' makes any byte the call fails to write show up in the comparison.
        std::string out(static_cast<std::size_t>(needed), '?');
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, c.wide.data(), static_cast<int>(c.wide.size()),
                                      out.data(), needed),
                  needed);
        EXPECT_EQ(out, c.utf8);
    }
}

struct Utf8ToWideCase {
    std::string utf8;
    std::u16string wide;
};

TEST(TextConversion, Utf8ToWideTableWithReplacementOfInvalidInput) {
    const std::vector<Utf8ToWideCase> cases = {
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00e9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},                           // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong lead is never valid
        {"\xE2\x82", u"\uFFFD"},                           // truncated at the end: one replacement
        {"\xE2\x82x", u"\uFFFDx"},                         // truncated before another character
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF0\x9F\x98"
         "A",
         u"\uFFFDA"},
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"}, // overlong three-byte form
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide);
        const int needed = MultiByteToWideChar(CP_UTF8, 0, c.utf8.data(),
                                               static_cast<int>(c.utf8.size()), nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(c.wide.size()));
        // The same '?' prefill applies here, and needed must equal the expected unit count,
        // including one replacement unit per rejected piece of input.
        std::u16string out(static_cast<std::size_t>(needed), u'?');
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, c.utf8.data(), static_cast<int>(c.utf8.size()),
                                      out.data(), needed),
                  needed);
        EXPECT_EQ(out, c.wide);
    }
}

TEST(TextConversion, LengthMinusOneCountsTheTerminatorAndStopsAtTheFirstNul) {
    // -1 counts through the terminator: three letters plus one gives 4, empty gives 1, and
    // u"a\0bcd" stops at the embedded NUL, giving 2.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"", -1, nullptr, 0, nullptr, nullptr), 1);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\0bcd", -1, nullptr, 0, nullptr, nullptr), 2);
    // The two UTF-8 bytes make one UTF-16 unit, and the terminator adds one, giving 2.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9", -1, nullptr, 0), 2);

    char out[8];
    // Prefilling with 'x' shows that the terminator is really written: the result 3 is the two
    // letters plus NUL.
    std::fill(std::begin(out), std::end(out), 'x');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"hi", -1, out, 8, nullptr, nullptr), 3);
    EXPECT_STREQ(out, "hi");

    EXPECT_EQ(ToUtf8Like(u""), "");
    // The helpers stop at the first NUL, so the text after it is dropped.
    EXPECT_EQ(ToUtf8Like(u"before\0after"), "before");
    EXPECT_EQ(ToWideLike(""), u"");
    EXPECT_EQ(ToWideLike("before\0after"), u"before");
    EXPECT_EQ(ToWideLike("Gr\xC3\xBC\xC3\x9F"
                         "e"),
              u"Gr\u00fc\u00dfe");
}

TEST(TextConversion, FailuresReportZeroAndTheError) {
    char small[2];
    // Last error is cleared first, so the code checked afterwards must come from this call and not
    // from an earlier one.
    SetLastError(0);
    // "abc" with -1 needs 4 bytes, and a 2-byte buffer gets nothing: the call returns 0, not a
    // partial count.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, small, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char16_t wideSmall[1];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wideSmall, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    SetLastError(0);
    // A zero source length is refused, not treated as empty input.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", 0, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    SetLastError(0);
    // A code page other than CP_UTF8 is refused.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    SetLastError(0);
    // With MB_ERR_INVALID_CHARS, the invalid byte fails the call instead of becoming a replacement
    // unit as in the table above.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(TextConversion, LastErrorBelongsToEachThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD seenByOther = 1;
    // A new thread starts with ERROR_SUCCESS, and its own SetLastError does not reach the thread
    // that created it.
    std::thread([&] {
        seenByOther = GetLastError();
        SetLastError(ERROR_FILE_NOT_FOUND);
    }).join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(TextWtoi, Table) {
    // _wtoi skips leading whitespace, takes one optional sign and reads ASCII digits up to the
    // first other unit. Overflow clamps to INT_MAX or INT_MIN, so "2147483648" gives INT_MAX. No
    // digits, a null pointer or a non-ASCII digit give 0.
    const std::vector<std::pair<const char16_t*, int>> cases = {
        {u"42", 42},
        {u"7008", 7008},
        {u"  -17x", -17},
        {u"+5", 5},
        {u"\t\n\v\f\r 8", 8},
        {u"007", 7},
        {u"", 0},
        {u"abc", 0},
        {u"- 5", 0},
        {u"+-5", 0},
        {u"12 34", 12},
        {u"3.9", 3},
        {u"2147483647", INT_MAX},
        {u"2147483648", INT_MAX},
        {u"99999999999999999999999999", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-2147483649", INT_MIN},
        {u"-99999999999999999999999999", INT_MIN},
        {u"\u0661", 0}, // only ASCII digits count
        {nullptr, 0},
    };
    for (const auto& [text, expected] : cases) {
        // A null pointer cannot go through Utf16ToUtf8, so the trace prints a placeholder instead.
        SCOPED_TRACE(text ? Utf16ToUtf8(text) : "(null)");
        EXPECT_EQ(_wtoi(text), expected);
    }
}

TEST(TextLength, CountsUnitsBeforeTheTerminator) {
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u""), 0);
    // The emoji is a surrogate pair and counts as two units, so a, b plus two gives 4.
    EXPECT_EQ(lstrlenW(u"ab\U0001F600"), 4);
}

TEST(TextFormat, ProgramFormats) {
    const char16_t* path = u"/opt/harrowmere/harrowmere";
    EXPECT_EQ(Format(u"%s,1", path), u"/opt/harrowmere/harrowmere,1");
    // %% writes a single %, so the "%1" placeholder passes through literally.
    EXPECT_EQ(Format(u"\"%s\" \"%%1\"", path), u"\"/opt/harrowmere/harrowmere\" \"%1\"");
    EXPECT_EQ(Format(u"/select,\"%s\"", u"/tmp/a b"), u"/select,\"/tmp/a b\"");
    EXPECT_EQ(Format(u"0.0.0.0:%u", 7008u), u"0.0.0.0:7008");
    // 1000000 / 1024 is 976.5625, which %.1f rounds to 976.6.
    EXPECT_EQ(Format(u"%.1f KB", 1000000 / 1024.0), u"976.6 KB");
    EXPECT_EQ(Format(u"%.1f MB", 1024.0 / 1024.0), u"1.0 MB");
    EXPECT_EQ(Format(u"%.1f GB", 0.0), u"0.0 GB");
    EXPECT_EQ(Format(u"%s/%s", u"512.0 KB", u"1.5 MB"), u"512.0 KB/1.5 MB");
    EXPECT_EQ(Format(u"%s/%s", u"/a/b", u"c.torrent"), u"/a/b/c.torrent");
    EXPECT_EQ(Format(u"Scanning [%s] %s...", u"x", u"y"), u"Scanning [x] y...");
    EXPECT_EQ(Format(u"%s \u306e\u30b9\u30ad\u30e3\u30f3", u"\U0001F600"),
              u"\U0001F600 \u306e\u30b9\u30ad\u30e3\u30f3");
}

TEST(TextFormat, ConversionTable) {
    EXPECT_EQ(Format(u"%i|%d", -5, 2147483647), u"-5|2147483647");
    EXPECT_EQ(Format(u"%u", 4294967295u), u"4294967295");
    EXPECT_EQ(Format(u"%llu", 18446744073709551615ull), u"18446744073709551615");
    // %I64u is accepted as a 64-bit size prefix, alongside %llu.
    EXPECT_EQ(Format(u"%I64u", 12345678901ull), u"12345678901");
    EXPECT_EQ(Format(u"%02X%02X%02X", 0, 10, 255), u"000AFF");
    EXPECT_EQ(Format(u"%x %o %#x", 255u, 8u, 255u), u"ff 10 0xff");
    EXPECT_EQ(Format(u"%5d|%-5d|%05d|%+d", 42, 42, 42, 42), u"   42|42   |00042|+42");
    EXPECT_EQ(Format(u"%*d|%-*d", 4, 7, 3, 7), u"   7|7  ");
    // h narrows to short and hh to char: 70000 - 65536 = 4464, and 257 - 256 = 1.
    EXPECT_EQ(Format(u"%hd %hhu", 70000, 257), u"4464 1");
    EXPECT_EQ(Format(u"%zu", std::size_t{123}), u"123");
    // Both arguments reach %c as int after promotion and print as the matching wide unit.
    EXPECT_EQ(Format(u"%c%c", u'\u00e9', static_cast<int>(u'Z')), u"\u00e9Z");
    EXPECT_EQ(Format(u"%6s|%-6s|%.2s", u"ab", u"cd", u"xyz"), u"    ab|cd    |xy");
    // %hs and %S take a narrow UTF-8 string and convert it to wide output.
    EXPECT_EQ(Format(u"%hs|%S", "caf\xC3\xA9", "b"), u"caf\u00e9|b");
    // A null %s argument prints (null) instead of failing.
    EXPECT_EQ(Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    EXPECT_EQ(Format(u"%.3e", 12345.678), u"1.235e+04");
    EXPECT_EQ(Format(u"%g", 0.5), u"0.5");
    EXPECT_EQ(Format(u"100%%"), u"100%");
    EXPECT_EQ(Format(u""), u"");
}

TEST(TextFormat, UnprocessableFormatGivesMinusOneAndEmptyText) {
    // An unknown conversion, a trailing %, a specifier with no conversion and %n all count as
    // unprocessable.
    for (const char16_t* format : {u"%k", u"abc%", u"%5", u"%n"}) {
        SCOPED_TRACE(Utf16ToUtf8(format));
        EXPECT_EQ(_scwprintf(format, 1), -1);
        // The buffer starts non-empty, so the check below shows that failure writes a terminator
        // at index 0.
        char16_t buffer[16] = u"untouched";
        EXPECT_EQ(swprintf_s(buffer, 16, format, 1), -1);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(Format(format, 1), u"");
    }
    EXPECT_EQ(_scwprintf(nullptr), -1);
}

TEST(TextFormat, CountsAndBoundsTheOutput) {
    // The count is 9: three letters, a dash and five digits, without the terminator, so swprintf_s
    // needs 10 units.
    EXPECT_EQ(_scwprintf(u"%s-%i", u"abc", 12345), 9);
    char16_t buffer[10];
    EXPECT_EQ(swprintf_s(buffer, 10, u"%s-%i", u"abc", 12345), 9);
    EXPECT_EQ(std::u16string(buffer), u"abc-12345");
    EXPECT_EQ(swprintf_s(buffer, 9, u"%s-%i", u"abc", 12345), -1); // no room for the terminator
    // Even when the buffer is too small, it is left as an empty string.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(swprintf_s(nullptr, 9, u"x"), -1);
}

TEST(TextFormat, ResultLongerThanTheMinimumBufferIsWhole) {
    const std::u16string longText(20000, u'w');
    const std::u16string result = Format(u"[%s]", longText.c_str());
    // 20002 is the 20000 units plus the two brackets; count + 100 exceeds the 8192 floor, so
    // nothing is cut.
    EXPECT_EQ(result.size(), 20002u);
    EXPECT_EQ(result.front(), u'[');
    EXPECT_EQ(result.back(), u']');
}

TEST(TextFormat, NarrowPrintOfTheProgramFormats) {
    char buffer[100];
    // -2147483647 - 1 forms INT_MIN without the literal 2147483648, which would not fit an int.
    std::snprintf(buffer, sizeof buffer, "%i", -2147483647 - 1);
    EXPECT_STREQ(buffer, "-2147483648");
    std::snprintf(buffer, sizeof buffer, "%llu", 18446744073709551615ull);
    EXPECT_STREQ(buffer, "18446744073709551615");
}
