/*
 * Checks the text helpers. ToUtf8 fills a StringPair's u8 member from its w member and returns
 * that member. Utf8ToWide fills a UTF-16 string from a C string, and FormatW formats printf-style
 * into a UTF-16 string. Both converters stop at the first NUL and replace invalid input with
 * U+FFFD.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Text, ToUtf8ConvertsUpToTheFirstNul) {
    struct Case {
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"zoë Загрузки 日本語", "zoë Загрузки 日本語"},
        {u"\U0001F600 emoji", "\xF0\x9F\x98\x80 emoji"},
        {std::u16string(u"before\0after", 12), "before"},
        {std::u16string(u"\0tail", 5), ""},
        {u"lone \xD800 surrogate", "lone \xEF\xBF\xBD surrogate"},
    };
    for (Case& c : cases) {
        // The u8 member starts as "stale" to show the result replaces it rather than appending.
        StringPair pair{c.wide, "stale"};
        std::string& result = ToUtf8(pair);
        EXPECT_EQ(result, c.utf8);
        EXPECT_EQ(&result, &pair.u8);
        EXPECT_EQ(pair.w, c.wide); // the wide form is left as it was
    }
}

TEST(Text, Utf8ToWideConvertsUpToTheFirstNul) {
    struct Case {
        const char* utf8;
        std::u16string wide;
    } cases[] = {
        {nullptr, u""},
        {"", u""},
        {"magnet:?xt=urn:btih:ABC&dn=x", u"magnet:?xt=urn:btih:ABC&dn=x"},
        {"zoë Загрузки 日本語", u"zoë Загрузки 日本語"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"bad \xFF byte", u"bad \xFFFD byte"},
    };
    for (const Case& c : cases) {
        // Preset to show the output is replaced; a null input yields an empty string.
        std::u16string out = u"stale";
        Utf8ToWide(out, c.utf8);
        EXPECT_EQ(out, c.wide) << (c.utf8 ? c.utf8 : "(null)");
    }
    std::u16string out;
    // The array holds an embedded NUL, so only "one" is converted.
    const char embedded[] = "one\0two";
    Utf8ToWide(out, embedded);
    EXPECT_EQ(out, u"one");
}

TEST(Text, LongTextsConvertWhole) {
    // Each 'ж' takes two UTF-8 bytes, so 100000 of them make 200000 bytes.
    const std::u16string wide(100000, u'ж');
    StringPair pair{wide, {}};
    EXPECT_EQ(ToUtf8(pair).size(), 200000u);
    std::u16string back;
    Utf8ToWide(back, pair.u8.c_str());
    EXPECT_EQ(back, wide);
}

TEST(Text, FormatWFormatsWideStringsNumbersAndPercent) {
    std::u16string out = u"stale";
    std::u16string& result =
        FormatW(out, u"%s: %i%% of %llu, %02X", u"Загрузка", 42, 1ull << 40, 0xAB);
    EXPECT_EQ(&result, &out);
    // %s takes a wide string, %% gives a literal percent sign, and 1ull << 40 prints as
    // 1099511627776.
    EXPECT_EQ(out, u"Загрузка: 42% of 1099511627776, AB");
    EXPECT_EQ(FormatW(out, u""), u"");
    // 2.26 rounds to one decimal as 2.3.
    EXPECT_EQ(FormatW(out, u"%.1f MB", 2.26), u"2.3 MB");
}

TEST(Text, FormatWMayTakeItsOutputAsAnArgument) {
    // The output is set only once the text is made, so it may feed its own format.
    std::u16string out = u"Загрузки";
    FormatW(out, u"[%s] %i", out.c_str(), 3);
    EXPECT_EQ(out, u"[Загрузки] 3");
}

TEST(Text, FormatWProducesResultsBeyondTheMinimumBufferWhole) {
    const std::u16string longText(20000, u'x');
    std::u16string out;
    // 20000 characters plus the two brackets gives 20002.
    FormatW(out, u"[%s]", longText.c_str());
    ASSERT_EQ(out.size(), 20002u);
    EXPECT_EQ(out.front(), u'[');
    EXPECT_EQ(out.back(), u']');
}

TEST(Text, FormatWWithAnUnprocessableFormatGivesEmptyText) {
    std::u16string out = u"stale";
    // A trailing lone percent sign leaves the output empty instead of "stale".
    EXPECT_EQ(FormatW(out, u"broken %"), u"");
}
