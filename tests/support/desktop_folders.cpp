/*
 * Creates a sandbox's desktop folders. For PrivateDesktopFolders it also exports them as
 * environment variables and points win32's system root at the sandbox for as long as the object
 * lives.
 */
#include "support/desktop_folders.h"

#include "win32/registry_storage.h"

namespace testsupport {

namespace fs = std::filesystem;

DesktopFolders::DesktopFolders(std::string_view tag) : SandboxFolder(tag) {
    for (const fs::path& folder : {Home(), DataHome(), ConfigHome(), CacheHome(), SystemRoot()})
        fs::create_directories(folder);
    // Creating Home() with create_directories above already made Path(), so a single
    // create_directory suffices here; the permissions are then replaced with owner_all (0700).
    fs::create_directory(RuntimeDir());
    fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
}

std::vector<std::pair<std::string, std::string>> DesktopFolders::Variables() const {
    return {
        {"HOME", Home().string()},
        {"XDG_DATA_HOME", DataHome().string()},
        {"XDG_CONFIG_HOME", ConfigHome().string()},
        {"XDG_CACHE_HOME", CacheHome().string()},
        {"XDG_RUNTIME_DIR", RuntimeDir().string()},
    };
}

PrivateDesktopFolders::PrivateDesktopFolders(std::string_view tag)
    : DesktopFolders(tag), previousSystemRoot_(win32::SystemRoot()) {
    for (const auto& [name, value] : Variables())
        variables_.push_back(std::make_unique<ScopedEnvironment>(name.c_str(), value));
    win32::SetSystemRootForTesting(SystemRoot().string());
}

PrivateDesktopFolders::~PrivateDesktopFolders() {
    win32::SetSystemRootForTesting(previousSystemRoot_);
}

} // namespace testsupport
