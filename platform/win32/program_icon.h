// Where a program's icon image (a PNG file installed with it) lies. Internal to the layer: the
// window icon and the desktop entries of the registered associations both show it.
#pragma once

#include <string>

namespace win32::detail {

// The icon image of the program at `executable`: "harrowmere.png" or "icon_1.png" beside it,
// in "resources" beside it or beside its folder, or in "share/harrowmere" of its prefix (an
// installed program, a build tree); else the source tree's own. Empty when there is none.
std::string ProgramIconFile(const std::string& executable);

// The path of this process's executable.
std::string OwnExecutablePath();

} // namespace win32::detail
