// The desktop of a private user, for tests that must meet neither the user's own desktop nor
// another test's: a HOME, the XDG data, config and cache folders, a runtime folder (private to
// the user, as the window sockets and desktop libraries demand) and a root for the machine-wide
// locations, all below one sandbox folder.
//
// DesktopFolders only makes the folders (a child process gets them through Variables());
// PrivateDesktopFolders also points the calling process at them while it lives.
#pragma once

#include "support/sandbox_folder.h"
#include "support/scoped_environment.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// The folders lie below the sandbox folder's Path(); Sub() and Write() make the test's own
// folders and files beside them.
class DesktopFolders : public SandboxFolder {
  public:
    explicit DesktopFolders(std::string_view tag = "harrowmere");

    std::filesystem::path Home() const { return Path() / "home"; }
    std::filesystem::path DataHome() const { return Path() / "data"; }
    std::filesystem::path ConfigHome() const { return Path() / "config"; }
    std::filesystem::path CacheHome() const { return Path() / "cache"; }
    std::filesystem::path RuntimeDir() const { return Path() / "runtime"; }
    // The prefix of the machine-wide locations (/etc, /usr/local/share) in a private desktop.
    std::filesystem::path SystemRoot() const { return Path() / "system"; }

    // HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR with these
    // folders as their values.
    std::vector<std::pair<std::string, std::string>> Variables() const;
};

class PrivateDesktopFolders : public DesktopFolders {
  public:
    // Sets the variables of DesktopFolders in this process and moves the machine-wide
    // locations below SystemRoot(); the end of the object gives back what was there before.
    explicit PrivateDesktopFolders(std::string_view tag = "harrowmere");
    ~PrivateDesktopFolders();
    PrivateDesktopFolders(const PrivateDesktopFolders&) = delete;
    PrivateDesktopFolders& operator=(const PrivateDesktopFolders&) = delete;

  private:
    std::vector<std::unique_ptr<ScopedEnvironment>> variables_;
    std::string previousSystemRoot_;
};

} // namespace testsupport
