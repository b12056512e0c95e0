/*
 * Returns the folder for window-message sockets, or an empty string, with a note on stderr, when
 * PrivateRuntimeFolder refuses it.
 */
#include "win32/private_folder.h"
#include "win32/window_internal.h"

#include <cstdio>
#include <string>

namespace win32::detail {

std::string MessageFolder() {
    const std::string folder = PrivateRuntimeFolder("harrowmere");
    if (folder.empty())
        std::fprintf(stderr, "window messages: the socket folder is not a private folder of "
                             "this user; refused\n");
    return folder;
}

} // namespace win32::detail
