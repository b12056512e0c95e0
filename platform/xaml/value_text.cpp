/*
 * Turns markup attribute text into boxed values for each supported property type. Every entry
 * point returns an empty optional for text that does not fit. Number parsing keeps only ASCII
 * text, trims spaces and requires std::from_chars to consume all of it. Integer types also accept
 * integral floating-point text within range. Thickness, Color and GridLength parse their own
 * syntax on top of ParseNumber.
 */
#include "xaml/value_text.h"

#include "xaml/framework_element.h"
#include "xaml/panels.h"
#include "xaml/shapes.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace xaml::metadata {
namespace {

// The text without surrounding blanks, as ASCII; empty when it holds anything else.
std::optional<std::string> NarrowNumberText(std::u16string_view text) {
    // Any character above 0x7F rejects the whole text; only spaces are trimmed, not tabs, and
    // all-blank text gives none.
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        narrow += static_cast<char>(c);
    }
    while (!narrow.empty() && narrow.front() == ' ')
        narrow.erase(narrow.begin());
    while (!narrow.empty() && narrow.back() == ' ')
        narrow.pop_back();
    if (narrow.empty())
        return std::nullopt;
    return narrow;
}

template <typename T> std::optional<T> ParseWhole(const std::string& narrow) {
    T value{};
    // The whole text must be consumed, so "12px" is none; std::from_chars also rejects a leading
    // '+'.
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (error != std::errc() || end != narrow.data() + narrow.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::u16string_view text) {
    const auto narrow = NarrowNumberText(text);
    return narrow ? ParseWhole<double>(*narrow) : std::nullopt;
}

// A whole number of type T: integer text, or number text with an integral value
// that T holds ("1e3"). Text beyond T's range or with a fraction is none.
template <typename T> std::optional<T> ParseInteger(std::u16string_view text) {
    const auto narrow = NarrowNumberText(text);
    if (!narrow)
        return std::nullopt;
    // The integer parse comes first so a large Int64 is taken exactly, without rounding through
    // double.
    if (auto whole = ParseWhole<T>(*narrow))
        return whole;
    const auto number = ParseWhole<double>(*narrow);
    // The bounds as doubles: the lowest is exact (a power of two), the
    // highest rounds up to the next power of two, which T no longer holds.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    // For Int32, beyond is 2^31: "2.147483647e9" is accepted; "3e9", "1.5", NaN and infinities all
    // fail the checks below.
    constexpr double beyond = -lowest;
    if (!number || std::trunc(*number) != *number || *number < lowest || *number >= beyond)
        return std::nullopt;
    return static_cast<T>(*number);
}

// An empty input stays empty; otherwise the value is boxed as is.
template <typename T> std::optional<Object> Boxed(const std::optional<T>& value) {
    return value ? std::optional<Object>(rt::box_value(*value)) : std::nullopt;
}

// "4" (every side), "4,8" (left and right, top and bottom) or "1,2,3,4" (left,
// top, right, bottom); commas or blanks between the numbers.
std::optional<Thickness> ParseThickness(std::u16string_view text) {
    std::vector<double> lengths;
    // For example, "1, 2 3,4" yields four lengths. A trailing comma ("4,") or a double comma
    // ("4,,8") leaves an empty number and gives none.
    std::u16string_view rest = text;
    while (!rest.empty() && rest.front() == u' ')
        rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(u" ,");
        const auto length = ParseNumber(rest.substr(0, end));
        if (!length || !std::isfinite(*length))
            return std::nullopt;
        lengths.push_back(*length);
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end);
        // One comma between two numbers, with blanks around it or blanks alone.
        while (!rest.empty() && rest.front() == u' ')
            rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == u',') {
            rest.remove_prefix(1);
            while (!rest.empty() && rest.front() == u' ')
                rest.remove_prefix(1);
            if (rest.empty())
                return std::nullopt;
        }
    }
    // Three or five numbers are rejected; "4,8" gives left 4, top 8, right 4, bottom 8.
    switch (lengths.size()) {
    case 1:
        return Thickness{lengths[0], lengths[0], lengths[0], lengths[0]};
    case 2:
        return Thickness{lengths[0], lengths[1], lengths[0], lengths[1]};
    case 4:
        return Thickness{lengths[0], lengths[1], lengths[2], lengths[3]};
    default:
        return std::nullopt;
    }
}

std::optional<Color> ParseColor(std::u16string_view text) {
    // Names match exactly and are case-sensitive; component order is alpha, red, green, blue, as
    // the shifts below show.
    static const std::map<std::u16string_view, Color> named = {
        {u"Transparent", {0, 255, 255, 255}}, {u"Black", {255, 0, 0, 0}},
        {u"White", {255, 255, 255, 255}},     {u"Red", {255, 255, 0, 0}},
        {u"Green", {255, 0, 128, 0}},         {u"Blue", {255, 0, 0, 255}},
        {u"Gray", {255, 128, 128, 128}},      {u"Yellow", {255, 255, 255, 0}},
    };
    if (auto found = named.find(text); found != named.end())
        return found->second;
    // The length check comes before front(), so empty text never reaches it.
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text.front() != u'#')
        return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : text.substr(1)) {
        int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
        if (digit < 0)
            return std::nullopt;
        // For "#80FF0000", value becomes 0x80FF0000: alpha 0x80, red 0xFF, green and blue 0. For
        // "#FF0000", value is 0x00FF0000 and gets full alpha below.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (text.size() == 7)
        value |= 0xFF000000u;
    return Color{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

} // namespace

std::optional<Object> StringFromText(std::u16string_view text) {
    // Never empty: the text is kept verbatim, blanks included.
    return rt::box_value(rt::hstring(text));
}

std::optional<Object> BooleanFromText(std::u16string_view text) {
    // Only these four spellings; "TRUE" gives none.
    if (text == u"True" || text == u"true")
        return rt::box_value(true);
    if (text == u"False" || text == u"false")
        return rt::box_value(false);
    return std::nullopt;
}

std::optional<Object> Int32FromText(std::u16string_view text) {
    return Boxed(ParseInteger<std::int32_t>(text));
}

std::optional<Object> Int64FromText(std::u16string_view text) {
    return Boxed(ParseInteger<std::int64_t>(text));
}

std::optional<Object> DoubleFromText(std::u16string_view text) {
    // "Auto" becomes NaN, which SameValue treats as equal to another NaN.
    if (text == u"Auto")
        return rt::box_value(std::numeric_limits<double>::quiet_NaN());
    return Boxed(ParseNumber(text));
}

std::optional<Object> SingleFromText(std::u16string_view text) {
    const auto number = ParseNumber(text);
    // A finite number beyond Single's range has no Single value.
    if (!number ||
        (std::isfinite(*number) && std::abs(*number) > std::numeric_limits<float>::max()))
        return std::nullopt;
    return rt::box_value(static_cast<float>(*number));
}

std::optional<Object> GridLengthFromText(std::u16string_view text) {
    if (text == u"Auto")
        return rt::box_value(GridLength{1.0, GridUnitType::Auto});
    // "*" alone has weight 1 and "2*" has weight 2. "Auto" must match exactly, or it falls through
    // to the number parse and gives none.
    if (!text.empty() && text.back() == u'*') {
        const auto weight = text.size() == 1 ? std::optional<double>(1.0)
                                             : ParseNumber(text.substr(0, text.size() - 1));
        if (!weight)
            return std::nullopt;
        return rt::box_value(GridLength{*weight, GridUnitType::Star});
    }
    const auto pixels = ParseNumber(text);
    if (!pixels)
        return std::nullopt;
    return rt::box_value(GridLength{*pixels, GridUnitType::Pixel});
}

std::optional<Object> ThicknessFromText(std::u16string_view text) {
    return Boxed(ParseThickness(text));
}

std::optional<Object> ColorFromText(std::u16string_view text) {
    return Boxed(ParseColor(text));
}

std::optional<Object> BrushFromText(std::u16string_view text) {
    // Each call makes a new brush, even for the same text.
    const auto color = ParseColor(text);
    if (!color)
        return std::nullopt;
    return rt::box_value(rt::make_self<SolidColorBrush>(*color));
}

} // namespace xaml::metadata
