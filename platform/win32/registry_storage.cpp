/*
 * Maps each registry scope to a hive file and reads and replaces that file. ChangeHive is the
 * write path: it makes sure the hive's folder exists and is writable, takes an exclusive flock on
 * a ".lock" file beside the hive, loads the current hive, runs the caller's edit, and saves
 * through WriteFileAtomically, which writes a temporary file beside the target and renames it over
 * it. Machine paths start with a mutex-guarded root string that tests can set; user paths come
 * from the XDG variables or the home folder.
 */
#include "win32/registry_storage.h"

#include "win32/file_descriptor.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace win32 {

namespace {

using detail::FileDescriptor;

// Guards g_systemRoot; SystemRoot returns a copy taken under the lock.
std::mutex g_systemRootMutex;
std::string g_systemRoot;

constexpr char kHiveFileName[] = "registry.hive";

// HOME when set and non-empty, else the user database entry, else "/".
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string FolderFromEnvironment(const char* variable, const char* fallbackBelowHome) {
    // Relative values are invalid by the base-directory rules and are ignored.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackBelowHome;
}

std::string HiveFolder(RegistryScope scope) {
    return ContainingFolder(RegistryHivePath(scope));
}

mode_t FolderMode(RegistryScope scope) {
    // User files are private to their owner; machine files are readable by everyone.
    return scope == RegistryScope::User ? 0700 : 0755;
}
mode_t FileMode(RegistryScope scope) {
    return scope == RegistryScope::User ? 0600 : 0644;
}

bool WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        // An interrupted write is retried; an error or a write of zero bytes fails the whole
        // write.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string UserConfigFolder() {
    return FolderFromEnvironment("XDG_CONFIG_HOME", ".config");
}
std::string UserDataFolder() {
    return FolderFromEnvironment("XDG_DATA_HOME", ".local/share");
}

std::string SystemRoot() {
    std::lock_guard lock(g_systemRootMutex);
    return g_systemRoot;
}

void SetSystemRootForTesting(std::string root) {
    std::lock_guard lock(g_systemRootMutex);
    g_systemRoot = std::move(root);
}

std::string RegistryHivePath(RegistryScope scope) {
    if (scope == RegistryScope::User)
        return UserConfigFolder() + "/harrowmere/" + kHiveFileName;
    return SystemRoot() + "/etc/harrowmere/" + kHiveFileName;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A file that cannot be opened gives false with content left empty.
    if (fd.get() < 0)
        return false;
    char buffer[8192];
    while (true) {
        const ssize_t size = read(fd.get(), buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return false;
        // read returns 0 at the end of the file.
        if (size == 0)
            return true;
        content.append(buffer, static_cast<std::size_t>(size));
    }
}

bool WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode) {
    // A file kept elsewhere through a symbolic link is replaced where it lives,
    // so the link stays.
    std::string target = path;
    struct stat link {};
    // lstat sees the link itself; when realpath fails, target stays the link's path and the link
    // is what gets replaced.
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    // The temporary file lies in the target's folder, so the rename stays within one file system;
    // mkostemp replaces the XXXXXX.
    std::string temporary = target + ".XXXXXX";
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    // fchmod sets the wanted mode, since mkostemp creates the file with 0600; fsync makes the
    // content durable before the rename makes it visible.
    const bool written =
        fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), content) && fsync(fd.get()) == 0;
    // On any failure the temporary file is removed and the old file is left as it was.
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string ContainingFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    // Example: "/a" gives "/", and a path with no slash also gives "/".
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& path, mode_t mode) {
    struct stat info {};
    // An existing path that is not a folder gives false.
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const std::string parent = ContainingFolder(path);
    // Recurses upwards; it stops at "/" because its containing folder is "/" itself.
    if (parent != path && !MakeFolders(parent, mode))
        return false;
    // EEXIST covers a folder created by someone else between stat and mkdir.
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

RegistryHive LoadHive(RegistryScope scope) {
    std::string text;
    // A missing or unreadable file gives an empty hive.
    if (!ReadWholeFile(RegistryHivePath(scope), text))
        return {};
    return RegistryHive::Parse(text);
}

bool CanWriteHive(RegistryScope scope) {
    const std::string folder = HiveFolder(scope);
    // Creates the folder as a side effect.
    return MakeFolders(folder, FolderMode(scope)) && access(folder.c_str(), W_OK) == 0;
}

bool ChangeHive(RegistryScope scope, const std::function<bool(RegistryHive&)>& change) {
    if (!CanWriteHive(scope))
        return false;
    const std::string path = RegistryHivePath(scope);
    // The lock file is left in place; the lock ends when the descriptor closes on return.
    FileDescriptor lock(
        open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, FileMode(scope)));
    if (lock.get() < 0)
        return false;
    while (flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    RegistryHive hive = LoadHive(scope);
    // When change declines, nothing is written and the call still succeeds.
    if (!change(hive))
        return true;
    return WriteFileAtomically(path, hive.Serialize(), FileMode(scope));
}

} // namespace win32
