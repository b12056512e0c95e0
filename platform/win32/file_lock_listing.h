// Looks at the system's list of file locks without taking one. Internal to the layer.
#pragma once

namespace win32::detail {

// Whether the system lists an exclusive whole-file lock (flock) held on the
// file open as fd. False also when the list cannot be read or the file cannot
// be matched in it, so callers treat false as "not known to be held".
bool ExclusiveFileLockListed(int fd);

} // namespace win32::detail
