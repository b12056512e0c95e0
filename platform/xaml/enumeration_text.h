// Enumeration values written as text, the one way every enumeration type of
// the element model (and a program's own enumeration converters) reads them:
// "Vertical", " Left , 4 ", "2". A part that names an enumerator sets the
// value to that enumerator's; any other part is read as a decimal number and
// OR-ed in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace xaml::metadata {

// One enumerator: its name as markup writes it, and its value.
struct Enumerator {
    std::u16string_view name;
    std::int32_t value;
};

// The value of an enumerator name (exact, case-sensitive), or none.
using EnumeratorLookup = std::function<std::optional<std::int32_t>(std::u16string_view name)>;

// Reads enumeration text. Blanks around the text and around its commas are
// cut off, the text is split at the commas and empty parts are skipped. Each
// part, in order, that names an enumerator replaces the result so far with
// that value; any other part is read the way std::stoi reads it (blanks and a
// sign, then decimal digits; what follows the digits is ignored) and OR-ed
// into the result, which starts at 0.
// Throws rt::hresult_error E_INVALIDARG for a part that starts with no number
// and for a text without any part, and E_BOUNDS for a number beyond Int32.
std::int32_t ParseEnumerationText(std::u16string_view text, const EnumeratorLookup& valueOf);
// The same, with the enumerators given as a list.
std::int32_t ParseEnumerationText(std::u16string_view text, std::span<const Enumerator> values);

// The blanks of enumeration text and of markup text: space, tab, line feed,
// vertical tab, form feed and carriage return.
bool IsBlank(char16_t c);
// The text without leading and trailing blanks.
std::u16string_view TrimSpace(std::u16string_view text);

} // namespace xaml::metadata
