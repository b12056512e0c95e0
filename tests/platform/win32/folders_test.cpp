/*
 * Tests the folder functions. The application data folder follows XDG_DATA_HOME when it is
 * absolute, and otherwise HOME plus .local/share. SHCreateDirectory builds missing parents and
 * reports specific codes for existing, relative and blocked paths. Environment changes are scoped,
 * so each block sees only the values it sets.
 */
#include "support/sandbox_folder.h"
#include "support/scoped_environment.h"
#include "win32/files.h"
#include "win32/folders.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace win32;

namespace {

std::string AppData() {
    // The buffer starts with stale text, so the check shows the call replaces it.
    char16_t buffer[MAX_PATH] = u"stale";
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, buffer), S_OK);
    return Utf16ToUtf8(buffer);
}

} // namespace

TEST(Folders, AppDataIsTheXdgDataHome) {
    testsupport::ScopedEnvironment home("HOME", "/home/someone");
    {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", "/srv/data/");
        // A trailing slash on XDG_DATA_HOME is dropped from the result.
        EXPECT_EQ(AppData(), "/srv/data");
    }
    {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(AppData(), "/home/someone/.local/share");
    }
    {
        // A relative value, like an empty or unset one, is ignored and the path falls back to
        // HOME.
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(AppData(), "/home/someone/.local/share");
    }
    {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", "");
        EXPECT_EQ(AppData(), "/home/someone/.local/share");
    }
}

TEST(Folders, UnknownFolderAndOverlongPathFail) {
    char16_t buffer[MAX_PATH] = u"stale";
    // A folder id other than the application data one is rejected with E_INVALIDARG.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, SHGFP_TYPE_DEFAULT, buffer), E_INVALIDARG);
    // A slash plus MAX_PATH characters cannot fit in a MAX_PATH buffer with its terminator, so the
    // call fails and leaves an empty string.
    const std::string tooLong = "/" + std::string(MAX_PATH, 'x');
    testsupport::ScopedEnvironment data("XDG_DATA_HOME", tooLong.c_str());
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, buffer),
              HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(buffer[0], 0);
}

TEST(Folders, CreateDirectoryMakesParentsAndAcceptsAnExistingFolder) {
    testsupport::SandboxFolder temp;
    const auto deep = temp.Path() / "a" / "b c" / "d\u00e9";
    const std::u16string path = Utf8ToUtf16(deep.string());
    // The missing parents are made too, and the names include a space and a non-ASCII character.
    EXPECT_EQ(SHCreateDirectory(nullptr, path.c_str()), static_cast<int>(ERROR_SUCCESS));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    // An existing folder, with or without a trailing slash, gives ERROR_ALREADY_EXISTS rather than
    // success.
    EXPECT_EQ(SHCreateDirectory(nullptr, path.c_str()), static_cast<int>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(SHCreateDirectory(nullptr, (path + u"/").c_str()),
              static_cast<int>(ERROR_ALREADY_EXISTS));

    // Relative and empty paths are refused with ERROR_BAD_PATHNAME.
    EXPECT_EQ(SHCreateDirectory(nullptr, u"relative/folder"), static_cast<int>(ERROR_BAD_PATHNAME));
    EXPECT_EQ(SHCreateDirectory(nullptr, u""), static_cast<int>(ERROR_BAD_PATHNAME));

    const auto file = temp.Write("file", "x");
    const std::u16string onFile = Utf8ToUtf16(file.string());
    // A path that is a file, or lies below one, fails; the exact code is not pinned.
    EXPECT_NE(SHCreateDirectory(nullptr, onFile.c_str()), static_cast<int>(ERROR_SUCCESS));
    EXPECT_NE(SHCreateDirectory(nullptr, (onFile + u"/below").c_str()),
              static_cast<int>(ERROR_SUCCESS));
}

TEST(Folders, CreateFlagMakesTheDataFolder) {
    testsupport::SandboxFolder temp;
    const auto data = temp.Path() / "new" / "share";
    testsupport::ScopedEnvironment env("XDG_DATA_HOME", data.c_str());
    char16_t buffer[MAX_PATH];
    // CSIDL_FLAG_CREATE creates the missing folder and its parent before the path is returned.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                               SHGFP_TYPE_CURRENT, buffer),
              S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(GetFileAttributesW(buffer) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}
