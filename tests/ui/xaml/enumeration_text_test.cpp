// The one reading of enumeration text: names, decimal numbers and comma lists,
// with its two failures (no value, a number beyond Int32).
#include "xaml/enumeration_text.h"

#include "rt/rt.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

using xaml::metadata::Enumerator;
using xaml::metadata::ParseEnumerationText;

// Two names to read against: Horizontal is 0 and Vertical is 1.
constexpr Enumerator kOrientation[] = {{u"Horizontal", 0}, {u"Vertical", 1}};

struct Case {
    const char16_t* text;
    // Empty means the parse is expected to throw, with the HRESULT in code.
    std::optional<std::int32_t> value; // none: fails
    rt::HRESULT code = rt::S_OK;       // the failure's code
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Surrounding whitespace and empty comma parts are skipped. Names match case-sensitively, and only
// commas separate parts. A number reads leading digits after an optional sign, so "4x" and "1.5"
// give 4 and 1, while "x1" and a lone "+" fail. A value past Int32 fails with E_BOUNDS instead of
// E_INVALIDARG.
const Case kCases[] = {
    {u"Vertical", 1},
    {u" Horizontal ", 0},
    {u"\tVertical\r\n", 1},
    {u"1", 1},
    {u"Vertical,2", 3},
    {u"2, Vertical", 1},
    {u"1 , 2", 3},
    {u",,Vertical,,", 1},
    {u"+4", 4},
    {u"-1", -1},
    {u"4x", 4},
    {u"1.5", 1},
    {u"2147483647", kMax},
    {u"-2147483648", kMin},
    {u"Vertical, 4, Horizontal", 0},
    {u"", std::nullopt, rt::E_INVALIDARG},
    {u"   ", std::nullopt, rt::E_INVALIDARG},
    {u" , ,", std::nullopt, rt::E_INVALIDARG},
    {u"Diagonal", std::nullopt, rt::E_INVALIDARG},
    {u"vertical", std::nullopt, rt::E_INVALIDARG},
    {u"Vertical Horizontal", std::nullopt, rt::E_INVALIDARG},
    {u"1, Diagonal", std::nullopt, rt::E_INVALIDARG},
    {u"x1", std::nullopt, rt::E_INVALIDARG},
    {u"+", std::nullopt, rt::E_INVALIDARG},
    {u"2147483648", std::nullopt, rt::E_BOUNDS},
    {u"-2147483649", std::nullopt, rt::E_BOUNDS},
    {u"99999999999999999999999", std::nullopt, rt::E_BOUNDS},
};

TEST(EnumerationText, NamesNumbersAndCommaLists) {
    for (const Case& c : kCases) {
        // The quoted text is added to every failure message to name the case.
        const std::string what = "\"" + rt::to_utf8(c.text) + "\"";
        try {
            const std::int32_t value = ParseEnumerationText(c.text, kOrientation);
            // If parsing succeeds where a failure was expected, ASSERT stops the test at that
            // case.
            ASSERT_TRUE(c.value) << what << " gave " << value;
            EXPECT_EQ(value, *c.value) << what;
        } catch (const rt::hresult_error& error) {
            EXPECT_FALSE(c.value) << what << " failed";
            EXPECT_EQ(error.code(), c.code) << what;
        }
    }
}

TEST(EnumerationText, AskTheCallersLookupForEachPartInOrder) {
    std::vector<std::u16string> asked;
    // This overload takes the caller's lookup, which returns a value for a name or nullopt when it
    // does not know it.
    const auto lookup = [&](std::u16string_view name) -> std::optional<std::int32_t> {
        asked.emplace_back(name);
        if (name == u"Eight")
            return 8;
        return std::nullopt;
    };
    // Each trimmed part is offered to the lookup, including the numeric "3", and in the order the
    // parts appear.
    EXPECT_EQ(ParseEnumerationText(u" Eight , 3 ,Eight", lookup), 8);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"Eight", u"3", u"Eight"}))
        << "each part, trimmed, is asked as a name first";
}

} // namespace
