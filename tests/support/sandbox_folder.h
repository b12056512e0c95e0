// A sandbox folder: a fresh folder under the system's temporary folder that a test owns alone
// and that goes, with everything in it, when the object goes, and also when its process ends
// without unwinding (an exit or _exit in a death test's child, a crash, a kill).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class SandboxFolder {
  public:
    // Creates the folder; `tag` appears in its name, so a folder left behind by a killed test
    // says whose it was. Throws when no folder can be made.
    explicit SandboxFolder(std::string_view tag = "harrowmere");
    ~SandboxFolder();
    SandboxFolder(const SandboxFolder&) = delete;
    SandboxFolder& operator=(const SandboxFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The sub-folder `name` (a relative path), created with its parents when missing.
    std::filesystem::path Sub(const std::string& name) const;
    // Writes `content` as the file `name` (bytes as given) and returns its path.
    std::filesystem::path Write(const std::string& name, std::string_view content) const;

  private:
    std::filesystem::path path_;
    // The write end of the pipe a detached remover process waits on: when the last process
    // holding it ends, however it ends, the remover deletes the folder. Closed on exec, so
    // programs the test starts do not keep the folder alive.
    int removerPipe_ = -1;
};

} // namespace testsupport
