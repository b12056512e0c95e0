/*
 * Turns enumeration text into an Int32. The text is split at commas and each part is trimmed. A
 * part is first looked up as an enumerator name, and its value replaces the result so far;
 * otherwise it is read as a stoi-style number and OR-ed in. LeadingNumber reads digits the way
 * std::stoi does, but throws E_BOUNDS for a value outside Int32.
 */
#include "xaml/enumeration_text.h"

#include "rt/hresult.h"

#include <limits>

namespace xaml::metadata {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A part read as std::stoi reads text: none when no digit follows the blanks
// and the sign.
std::optional<std::int32_t> LeadingNumber(std::u16string_view part) {
    std::size_t at = 0;
    while (at < part.size() && IsBlank(part[at]))
        ++at;
    bool negative = false;
    if (at < part.size() && (part[at] == u'+' || part[at] == u'-'))
        negative = part[at++] == u'-';
    // A part such as "+" or "x1" has no digit here and gives none, so the caller reports it as
    // invalid.
    if (at == part.size() || !IsDigit(part[at]))
        return std::nullopt;
    // Accumulated as a negative number, so that Int32's lowest value fits.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    bool beyond = false;
    for (; at < part.size() && IsDigit(part[at]); ++at) {
        // Example: "-2147483648" reaches exactly lowest and passes. "2147483648" also reaches
        // lowest, then becomes 2147483648 when negated and fails the check below. Clamping at
        // lowest keeps a long run of digits from overflowing the int64.
        value = value * 10 - (part[at] - u'0');
        if (value < lowest) {
            beyond = true;
            value = lowest;
        }
    }
    if (!negative)
        value = -value;
    if (beyond || value > std::numeric_limits<std::int32_t>::max())
        throw rt::hresult_error(rt::E_BOUNDS,
                                u"\"" + rt::hstring(part) + u"\" is beyond the range of Int32.");
    return static_cast<std::int32_t>(value);
}

} // namespace

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

std::u16string_view TrimSpace(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::int32_t ParseEnumerationText(std::u16string_view text, const EnumeratorLookup& valueOf) {
    std::int32_t result = 0;
    bool any = false;
    for (std::u16string_view rest = text;;) {
        const std::size_t comma = rest.find(u',');
        // When no comma is left, substr(0, npos) takes the whole rest of the text.
        const std::u16string_view part = TrimSpace(rest.substr(0, comma));
        if (!part.empty()) {
            if (const std::optional<std::int32_t> named = valueOf(part)) {
                // With Left = 1, "Left, 4" gives 1 | 4 = 5, but "4, Left" gives 1, because a name
                // replaces what came before.
                result = *named;
            } else if (const std::optional<std::int32_t> number = LeadingNumber(part)) {
                result |= *number;
            } else {
                throw rt::hresult_error(rt::E_INVALIDARG,
                                        u"\"" + rt::hstring(part) +
                                            u"\" is neither an enumerator nor a number.");
            }
            any = true;
        }
        if (comma == std::u16string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // Text made only of blanks and commas, such as " , ", gets here with any still false.
    if (!any)
        throw rt::hresult_error(rt::E_INVALIDARG, u"The text names no enumeration value.");
    return result;
}

std::int32_t ParseEnumerationText(std::u16string_view text, std::span<const Enumerator> values) {
    // The lambda copies only the span, which is a view; the enumerators are searched linearly with
    // an exact comparison.
    return ParseEnumerationText(text, [values](std::u16string_view name) {
        for (const Enumerator& value : values)
            if (value.name == name)
                return std::optional<std::int32_t>(value.value);
        return std::optional<std::int32_t>();
    });
}

} // namespace xaml::metadata
