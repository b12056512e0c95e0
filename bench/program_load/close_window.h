// Closing a program's window the way a desktop does: a WM_DELETE_WINDOW message from the X
// server's side to the top-level window of a title.
#pragma once

#include <string>

namespace bench {

// Sends WM_DELETE_WINDOW to every mapped top-level window of `display` titled `title`;
// false when none was found or the display cannot be reached.
bool CloseWindow(const std::string& display, const std::string& title);

} // namespace bench
