// Test texts between the encodings the program uses: UTF-8 (std::string) and UTF-16
// (std::u16string), and the whole text of a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

std::u16string Wide(std::string_view utf8);
std::string Narrow(std::u16string_view utf16);
// A path as UTF-16 text.
std::u16string WidePath(const std::filesystem::path& path);

// The whole content of a file, or "" when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

} // namespace testsupport
