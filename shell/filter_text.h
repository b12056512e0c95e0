// The filters of the torrent and file lists: a filter passes a name when the filter occurs in
// it, ignoring the case of the ASCII letters A to Z only (as the C locale lower-cases).
//
// Filter texts and names pass through buffers of 1000 UTF-16 units, terminator included: a
// longer text is cut to its first 999 units (one fewer where the 999th would be the first
// half of a surrogate pair), and a text ends at its first NUL.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The units a filter buffer holds, terminator included.
inline constexpr std::size_t kFilterBufferLength = 1000;

// The text as the filter buffers hold it, with A to Z lower-cased; every other character,
// accented and non-Latin letters included, stays as it is.
std::u16string ToLowerText(std::u16string_view text);

// Whether a selection command leaves a row of this name alone under a filter that is already
// lower-cased: the filter is not empty and does not occur in the lower-cased name. A row with an
// empty name is never left out (the list builders, which use NameFilter, do leave it out).
bool IsFilteredOut(std::u16string_view filter, std::u16string_view name);

// One filter text, lower-cased once, matched against the names of a list.
class NameFilter {
  public:
    explicit NameFilter(std::u16string_view filter) : lowerFilter_(ToLowerText(filter)) {}

    // Whether the filter keeps every row.
    bool Empty() const { return lowerFilter_.empty(); }
    // Whether a list keeps a row of this name: the filter is empty, or it occurs in the
    // lower-cased name as a contiguous substring.
    bool Passes(std::u16string_view name) const;
    // Passes for a name that is lower-cased already (as ToLowerText gives it).
    bool PassesLowerText(std::u16string_view lowerName) const;

  private:
    std::u16string lowerFilter_;
};
