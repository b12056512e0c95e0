/*
 * Searches a fixed list of folders derived from the executable's location, then the source tree,
 * and returns the first icon file that exists. OwnExecutablePath supplies that location from
 * /proc/self/exe.
 */
#include "win32/program_icon.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace win32::detail {

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Candidates(const std::string& executable) {
    std::vector<fs::path> folders;
    if (!executable.empty()) {
        // For /opt/h/bin/prog the folders are /opt/h/bin/resources, /opt/h/bin, /opt/h/resources
        // and /opt/h/share/harrowmere, each tried with harrowmere.png before icon_1.png; an empty
        // path leaves only the source tree.
        const fs::path dir = fs::path(executable).parent_path();
        folders.push_back(dir / "resources");
        folders.push_back(dir);
        folders.push_back(dir.parent_path() / "resources");
        folders.push_back(dir.parent_path() / "share" / "harrowmere");
    }
    // The source tree, for a program run from a build folder.
    folders.push_back(fs::path(HARROWMERE_SOURCE_DIR) / "resources");
    std::vector<fs::path> files;
    for (const auto& folder : folders)
        for (const char* name : {"harrowmere.png", "icon_1.png"})
            files.push_back(folder / name);
    return files;
}

} // namespace

std::string ProgramIconFile(const std::string& executable) {
    for (const auto& file : Candidates(executable)) {
        // The error_code form keeps an unreadable place from throwing: it simply counts as no
        // file.
        std::error_code error;
        if (fs::is_regular_file(file, error))
            return file.string();
    }
    return {};
}

std::string OwnExecutablePath() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

} // namespace win32::detail
