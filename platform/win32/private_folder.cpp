/*
 * Finds or makes a folder only this user can reach: PrivateRuntimeFolder creates it and hands out
 * the path only once IsPrivateFolder accepts it.
 */
#include "win32/private_folder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace win32::detail {

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string PrivateRuntimeFolder(const std::string& name) {
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        folder = std::string(runtime) + "/" + name;
    else
        folder = "/tmp/" + name + "-" + std::to_string(::geteuid());
    // An existing folder is accepted here and then vetted by IsPrivateFolder; with uid 1000 and
    // name "x", the fallback is /tmp/x-1000.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

} // namespace win32::detail
