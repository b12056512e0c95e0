/*
 * Test helpers that convert text between UTF-8 and UTF-16 through the win32 text functions, and
 * read a file's whole content as bytes.
 */
#include "support/text.h"

#include "win32/text.h"

#include <fstream>
#include <sstream>

namespace testsupport {

std::u16string Wide(std::string_view utf8) {
    return win32::Utf8ToUtf16(utf8);
}

std::string Narrow(std::u16string_view utf16) {
    return win32::Utf16ToUtf8(utf16);
}

std::u16string WidePath(const std::filesystem::path& path) {
    return Wide(path.string());
}

std::string ReadFileText(const std::filesystem::path& path) {
    // Binary mode keeps the bytes, line endings included, as stored.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace testsupport
