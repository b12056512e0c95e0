// Folders that belong to this user alone: the runtime places of the layer's sockets and
// per-user locks. Internal to the layer.
#pragma once

#include <string>

namespace win32::detail {

// True when the path is a real folder (not a link) owned by this user that no one else may
// enter.
bool IsPrivateFolder(const std::string& path);

// The user's runtime folder for the layer's own use, `<$XDG_RUNTIME_DIR>/<name>` (or
// `/tmp/<name>-<user id>` when that is unset), created 0700 when missing. Empty when it is not
// a private folder of this user (someone else made it, or a link stands there): nothing of
// this user may be kept where another could reach it.
std::string PrivateRuntimeFolder(const std::string& name);

} // namespace win32::detail
