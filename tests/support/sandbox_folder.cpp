#include "support/sandbox_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace testsupport {

SandboxFolder::SandboxFolder(std::string_view tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
}

SandboxFolder::~SandboxFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path SandboxFolder::Sub(const std::string& name) const {
    const std::filesystem::path sub = path_ / name;
    std::filesystem::create_directories(sub);
    return sub;
}

std::filesystem::path SandboxFolder::Write(const std::string& name,
                                           std::string_view content) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

} // namespace testsupport
