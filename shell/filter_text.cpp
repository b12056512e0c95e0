/*
 * Cuts filter and name texts as the fixed filter buffers would, lower-cases A to Z, and matches a
 * filter as a substring of a name.
 */
#include "shell/filter_text.h"

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::u16string ToLowerText(std::u16string_view text) {
    // When there is no NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find(u'\0'));
    // For example, 1200 units are cut to 999; when the unit at index 998 is a high surrogate, 998
    // remain.
    if (text.size() > kFilterBufferLength - 1) {
        text = text.substr(0, kFilterBufferLength - 1);
        // Cutting between the halves of a pair would leave a half that could match the half of
        // another character.
        if (IsHighSurrogate(text.back()))
            text.remove_suffix(1);
    }
    std::u16string lower(text);
    for (char16_t& unit : lower)
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    return lower;
}

bool NameFilter::Passes(std::u16string_view name) const {
    // An empty filter passes without lower-casing the name.
    return lowerFilter_.empty() || PassesLowerText(ToLowerText(name));
}

bool NameFilter::PassesLowerText(std::u16string_view lowerName) const {
    return lowerFilter_.empty() || lowerName.find(lowerFilter_) != std::u16string_view::npos;
}

bool IsFilteredOut(std::u16string_view filter, std::u16string_view name) {
    filter = filter.substr(0, filter.find(u'\0'));
    name = name.substr(0, name.find(u'\0'));
    if (filter.empty() || name.empty())
        return false;
    // The filter itself is neither cut nor lower-cased here.
    return ToLowerText(name).find(filter) == std::u16string::npos;
}
