// Where "ms-appx:///X" markup lives: the program's installed markup folder
// beside the executable (<exe dir>/markup, or <exe dir>/../share/harrowmere/markup
// for an installed layout), else the source tree's markup/xaml/ folder when the
// program runs from a build folder without one.
#pragma once

#include <filesystem>
#include <string_view>

namespace xaml {

// The folder that "ms-appx:///" names.
std::filesystem::path AppxFolder();
// Replaces the folder (tests point it at their fixtures); an empty path goes
// back to the search above.
void SetAppxFolder(std::filesystem::path folder);

// The file of an "ms-appx:///X" location (the scheme compares without regard
// to case). Throws hresult_error(E_INVALIDARG) for another scheme or a path
// that leaves the folder.
std::filesystem::path ResolveAppxUri(std::u16string_view uri);

} // namespace xaml
