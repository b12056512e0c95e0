/*
 * Checks the shell helpers. GetCurrentPackageFullName reports the package name taken from
 * FLATPAK_ID. ShellExecuteExW starts programs, with the runas verb going through an elevation
 * launcher that tests replace. Started processes hand back a handle for waiting, reading the exit
 * code and closing, and parameters become separate arguments without passing through a shell.
 */
#include "win32/shell.h"
#include "win32/sync.h"
#include "win32/text.h"

#include "support/desktop_folders.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace win32;

TEST(GetCurrentPackageFullName, NoPackageOutsideFlatpak) {
    // The variable may be left from the environment or another test, so it is removed first.
    unsetenv("FLATPAK_ID");
    UINT32 length = 0;
    EXPECT_EQ(GetCurrentPackageFullName(&length, nullptr), APPMODEL_ERROR_NO_PACKAGE);
}

TEST(GetCurrentPackageFullName, FlatpakIdIsThePackage) {
    setenv("FLATPAK_ID", "org.example.Harrowmere", 1);
    UINT32 length = 0;
    EXPECT_EQ(GetCurrentPackageFullName(&length, nullptr),
              static_cast<LONG>(ERROR_INSUFFICIENT_BUFFER));
    // The needed length counts units with the terminating zero: 22 characters plus one.
    EXPECT_EQ(length, 23u);
    char16_t name[64] = {};
    length = 64;
    EXPECT_EQ(GetCurrentPackageFullName(&length, name), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(name), u"org.example.Harrowmere");
    EXPECT_EQ(length, 23u);
    // Removed again so later tests run as if outside Flatpak.
    unsetenv("FLATPAK_ID");
}

class ShellExecuteTest : public ::testing::Test {
  protected:
    // Resetting to an empty path after each test keeps one test's launcher from reaching the next.
    void TearDown() override { SetElevationLauncherForTesting(""); }

    static SHELLEXECUTEINFOW Info(const char16_t* verb, const char16_t* file,
                                  const char16_t* parameters, const char16_t* directory) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // NOCLOSEPROCESS makes the call return the process handle, which each test then closes
        // itself.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = verb;
        info.lpFile = file;
        info.lpParameters = parameters;
        info.lpDirectory = directory;
        info.nShow = 1;
        return info;
    }

    testsupport::PrivateDesktopFolders home;
};

TEST_F(ShellExecuteTest, RunasStartsThroughTheLauncherAndCanBeWaitedFor) {
    // The stand-in launcher runs the program as it is, in place of pkexec.
    SetElevationLauncherForTesting("/usr/bin/env");
    const std::u16string directory = Utf8ToUtf16(home.Path().string());
    // The parameters split into three arguments: "with blank" keeps its space, quote\"d becomes
    // quote"d with a literal quote, and plain stays as is; touch makes one file for each in the
    // given directory.
    auto info =
        Info(u"runas", u"/usr/bin/touch", u"\"with blank\" quote\\\"d plain", directory.c_str());
    ASSERT_TRUE(ShellExecuteExW(&info));
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD exitCode = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "with blank"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "quote\"d"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "plain"));
}

TEST_F(ShellExecuteTest, ParametersAreNeverReadByAShell) {
    SetElevationLauncherForTesting("/usr/bin/env");
    const std::u16string directory = Utf8ToUtf16(home.Path().string());
    auto info = Info(u"runas", u"/usr/bin/touch", u"\"a;touch injected\" $(touch also) `x`",
                     directory.c_str());
    ASSERT_TRUE(ShellExecuteExW(&info));
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "a;touch injected"));
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "$(touch"));
    // The semicolon, $( and backquotes reach touch as plain text, so no second touch runs and no
    // file named injected appears.
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "injected"));
}

TEST_F(ShellExecuteTest, ExitCodeOfAFailingProgram) {
    // With a null verb the file itself is started, and the exit status 1 of false comes back as
    // the exit code.
    auto info = Info(nullptr, u"/bin/false", nullptr, nullptr);
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 1u);
    CloseHandle(info.hProcess);
}

TEST_F(ShellExecuteTest, FailuresStartNothing) {
    SetElevationLauncherForTesting("/nonexistent/launcher");
    auto info = Info(u"runas", u"/usr/bin/touch", u"x", nullptr);
    EXPECT_FALSE(ShellExecuteExW(&info));
    // A launcher that does not exist fails before anything starts, leaving hProcess null.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(info.hProcess, nullptr);

    info = Info(u"open", u"/nonexistent/program", nullptr, nullptr);
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    info = Info(u"edit", u"/bin/false", nullptr, nullptr);
    EXPECT_FALSE(ShellExecuteExW(&info));
    // The program exists, so this failure comes from the edit verb alone.
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);

    info = Info(nullptr, u"/etc/hostname", nullptr, nullptr);
    // A plain text file is not started; only the failure is checked here.
    EXPECT_FALSE(ShellExecuteExW(&info));

    // With cbSize not matching the structure the call is refused as an invalid parameter.
    info.cbSize = 4;
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
