// The filters' lower-casing and matching: ASCII letters only, and the 999-unit buffers.
#include "shell/filter_text.h"

#include "rt/hstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToLowerText, ChangesOnlyTheAsciiCapitals) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Ubuntu 24.04 LTS", u"ubuntu 24.04 lts"},
        {u"ÉÀÖ Σ Ж", u"ÉÀÖ Σ Ж"}, // accented and non-Latin capitals stay
        {u"[@AZ`az{]", u"[@az`az{]"},
        {u"", u""},
        {std::u16string(u"ab\0CD", 5), u"ab"}, // a text ends at its first NUL
    };
    for (const auto& [text, lower] : cases)
        EXPECT_EQ(ToLowerText(text), lower);
}

TEST(ToLowerText, CutsALongerTextTo999UnitsWithoutSplittingAPair) {
    const std::u16string longText = u"X" + std::u16string(1200, u'y');
    EXPECT_EQ(ToLowerText(longText), u"x" + std::u16string(998, u'y'));

    // A clef (two units) at units 999 and 1000 does not fit: its first half goes too.
    const std::u16string pairAtTheEdge = std::u16string(998, u'a') + u"𝄞" + u"b";
    EXPECT_EQ(ToLowerText(pairAtTheEdge), std::u16string(998, u'a'));
    const std::u16string pairInside = std::u16string(997, u'a') + u"𝄞" + u"b";
    EXPECT_EQ(ToLowerText(pairInside), std::u16string(997, u'a') + u"𝄞");
}

TEST(NameFilter, PassesNamesHoldingTheFilterIgnoringAsciiCaseOnly) {
    struct Case {
        std::u16string filter;
        std::u16string name;
        bool passes;
    };
    const Case cases[] = {
        {u"", u"anything", true},
        {u"", u"", true},
        {u"ubuntu", u"Ubuntu 24.04", true},
        {u"UBUNTU", u"ubuntu 24.04", true}, // the filter is lower-cased again
        {u"ab", u"xABy", true},
        {u"é", u"É-name", false}, // no folding beyond ASCII
        {u"É", u"É-name", true},
        {u"x", u"", false}, // an empty name holds no filter
        {u"24.05", u"Ubuntu 24.04", false},
        {u"z", std::u16string(999, u'a') + u"z", false}, // past the buffer of the name
        {u"z", std::u16string(998, u'a') + u"z", true},
    };
    for (const Case& c : cases) {
        const NameFilter filter(c.filter);
        EXPECT_EQ(filter.Empty(), ToLowerText(c.filter).empty());
        EXPECT_EQ(filter.Passes(c.name), c.passes)
            << rt::to_utf8(c.filter) << " in " << rt::to_utf8(c.name);
    }
}

TEST(IsFilteredOut, LeavesOutNamesWithoutTheLowerCasedFilterButNeverAnEmptyName) {
    struct Case {
        std::u16string filter; // already lower-cased, as the window keeps it
        std::u16string name;
        bool filteredOut;
    };
    const Case cases[] = {
        {u"ab", u"xABy", false},
        {u"ab", u"ab", false},
        {u"ab", u"a b", true},
        {u"", u"anything", false},
        {u"ab", u"", false},                        // unlike the lists' filter, an empty name stays
        {u"ab", std::u16string(u"\0ab", 3), false}, // a name ending at once is empty
        {u"\u00C9t", u"\u00C9TE", false},           // the accented capital matches itself only
        {u"\u00C9t", u"\u00E9te", true},
        {u"ab", std::u16string(u"zz\0ab", 5), true}, // a name ends at its first NUL
    };
    for (const auto& [filter, name, filteredOut] : cases)
        EXPECT_EQ(IsFilteredOut(filter, name), filteredOut)
            << rt::to_utf8(filter) << " / " << rt::to_utf8(name);
}

} // namespace
