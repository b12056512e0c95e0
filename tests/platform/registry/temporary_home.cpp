/*
 * Creates a unique folder under the system temp directory, points HOME, the XDG folders and the
 * machine-wide storage root into it, and undoes both on destruction.
 */
#include "temporary_home.h"

#include "win32/registry_storage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TemporaryHome::TemporaryHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "harrowmere-home-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern's own buffer, so on success pattern holds the
    // created folder's name.
    root_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    setenv("XDG_DATA_HOME", data().c_str(), 1);
    std::filesystem::create_directories(system());
    win32::SetSystemRootForTesting(system());
}

TemporaryHome::~TemporaryHome() {
    // The storage root is reset before the folder is deleted; the error_code keeps remove_all from
    // throwing in a destructor.
    win32::SetSystemRootForTesting("");
    std::error_code ignored;
    if (!root_.empty())
        std::filesystem::remove_all(root_, ignored);
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}
