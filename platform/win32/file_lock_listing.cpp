#include "win32/file_lock_listing.h"

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace win32::detail {

bool ExclusiveFileLockListed(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    // Each line: "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> <start> <end>";
    // waiting requests carry "->" after the number and are not held.
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(info.st_dev),
                  ::minor(info.st_dev), static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind;
        if (kind != "FLOCK")
            continue;
        fields >> mode >> access >> pid >> file;
        if (access == "WRITE" && file == device)
            return true;
    }
    return false;
}

} // namespace win32::detail
