/*
 * Drives the Win32-style registry calls end to end against a private home for each test. Keys are
 * opened and created through HKEY handles, and values are written and read back with their sizes
 * and types, with changes kept in hive files on disk. HKEY_CURRENT_USER uses a hive under the
 * config home, while HKEY_CLASSES_ROOT writes to the machine-wide hive and reads the user's
 * classes first. The tests also cover bad arguments, handles whose key was deleted, an unwritable
 * machine hive and the light-theme value supplied by the desktop.
 */
#include "win32/registry.h"
#include "win32/registry_storage.h"

#include "support/desktop_folders.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>

namespace {

using namespace win32;

// The byte count includes the terminating zero, so "abc" is stored as (3 + 1) * 2 = 8 bytes, the
// size the size query later reports.
LSTATUS SetString(HKEY key, const char16_t* name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// Reads at most 512 units into a zeroed buffer and turns every failure into the text "<missing>",
// so absent and present values are checked with one EXPECT_EQ.
std::u16string GetString(HKEY key, const char16_t* subKey, const char16_t* name) {
    char16_t buffer[512] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(key, subKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return u"<missing>";
    return buffer;
}

// Returns the new handle or null; the status out-parameter is optional and only written when a
// pointer is given.
HKEY Create(HKEY parent, const char16_t* path, LSTATUS* status = nullptr) {
    HKEY key = nullptr;
    const LSTATUS result = RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != nullptr)
        *status = result;
    return key;
}

class RegistryTest : public ::testing::Test {
  protected:
    // Each test gets its own folders; the tests look for hive files below its ConfigHome and
    // SystemRoot.
    testsupport::PrivateDesktopFolders home;
};

TEST_F(RegistryTest, ValuesPersistInTheUserHive) {
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Harrowmere Test", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // The private home starts empty, so the key cannot already exist.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetString(key, nullptr, u"default"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, u"Named", u"x\u00e9y"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close fails with an invalid-handle error, so closing invalidates the handle.
    EXPECT_EQ(RegCloseKey(key), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));

    EXPECT_TRUE(std::filesystem::exists(home.ConfigHome() / "harrowmere/registry.hive"));
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, u"Software\\Harrowmere Test", u""), u"default");
    // Both the key path and the value name are matched without regard to case.
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, u"software\\harrowmere test", u"named"), u"x\u00e9y");

    // Creating a key that already exists opens it, and the handle reads the value stored earlier.
    key = Create(HKEY_CURRENT_USER, u"Software\\Harrowmere Test");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(GetString(key, nullptr, u"Named"), u"x\u00e9y");
    RegCloseKey(key);
}

TEST_F(RegistryTest, GetValueSizesAndTypes) {
    HKEY key = Create(HKEY_CURRENT_USER,
                      u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    ASSERT_NE(key, nullptr);
    const DWORD light = 1;
    ASSERT_EQ(RegSetValueExW(key, u"AppsUseLightTheme", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&light), sizeof light),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, u"Text", u"abc"), ERROR_SUCCESS);
    RegCloseKey(key);
    const char16_t* path = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, path, u"AppsUseLightTheme", RRF_RT_REG_DWORD, &type,
                           &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(type, REG_DWORD);
    // The size comes back as the four bytes written.
    EXPECT_EQ(size, 4u);
    // The type restriction is honoured.
    EXPECT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, path, u"Text", RRF_RT_REG_DWORD, nullptr, &value, &size),
        static_cast<LSTATUS>(ERROR_UNSUPPORTED_TYPE));
    // Size query, then a buffer that is too small.
    size = 0;
    EXPECT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, path, u"Text", RRF_RT_REG_SZ, nullptr, nullptr, &size),
        ERROR_SUCCESS);
    // With no buffer the call succeeds and reports the needed 8 bytes: three units plus the
    // terminating zero, two bytes each.
    EXPECT_EQ(size, 8u);
    char16_t small[2];
    size = sizeof small;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, path, u"Text", RRF_RT_REG_SZ, nullptr, small, &size),
              static_cast<LSTATUS>(ERROR_MORE_DATA));
    // A 4-byte buffer is too small, so the call fails but still reports the needed 8 bytes.
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, path, u"Missing", RRF_RT_ANY, nullptr, nullptr, &size),
        static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    // A missing key and a missing value give the same error.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Nowhere", u"x", RRF_RT_ANY, nullptr,
                           nullptr, &size),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, DeleteTreeEmptiesOrRemoves) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    ASSERT_NE(key, nullptr);
    SetString(key, nullptr, u"URL:magnet");
    HKEY command = Create(key, u"shell\\open\\command");
    SetString(command, nullptr, u"x");
    RegCloseKey(command);

    // With a null subkey the tree call empties the open key: its values and subkeys go, but the
    // key stays and can be reopened.
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, nullptr, u""), u"<missing>");
    HKEY reopened = nullptr;
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\magnet", 0, KEY_READ, &reopened),
        ERROR_SUCCESS);
    RegCloseKey(reopened);
    EXPECT_EQ(RegOpenKeyExW(key, u"shell", 0, KEY_READ, &reopened),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);

    // Given a path, the key itself is removed; a second call then finds nothing.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Classes\\magnet"), ERROR_SUCCESS);
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Classes\\magnet", 0, KEY_READ, &reopened),
        static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Classes\\magnet"),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, ValueOfADeletedKeyIsNotWritten) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Classes\\magnet"), ERROR_SUCCESS);
    // The handle still refers to the deleted key, so writing through it fails instead of bringing
    // the key back.
    EXPECT_EQ(SetString(key, nullptr, u"URL:magnet"), static_cast<LSTATUS>(ERROR_KEY_DELETED));
    RegCloseKey(key);
    // The user hive loaded again has no such key, so the refused write did not recreate it.
    EXPECT_FALSE(LoadHive(RegistryScope::User).HasKey("Software\\Classes\\magnet"));
}

TEST_F(RegistryTest, BadArgumentsAreRefused) {
    HKEY key = nullptr;
    // A leading backslash and an empty segment between two backslashes are both refused as bad
    // paths.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Leading", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"A\\\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
    // A handle value that was never handed out is refused, and the out-parameter stays null.
    EXPECT_EQ(RegCreateKeyExW(reinterpret_cast<HKEY>(0x1234), u"A", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(key, nullptr);
    // A key opened for reading takes no values.
    HKEY readOnly = Create(HKEY_CURRENT_USER, u"Software\\ReadOnly");
    RegCloseKey(readOnly);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ReadOnly", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    EXPECT_EQ(SetString(readOnly, u"x", u"y"), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, ClassesRootWritesMachineWideAndReadsUserFirst) {
    // With no user entry, creating under HKEY_CLASSES_ROOT writes to the machine-wide hive, where
    // the key appears under HKEY_LOCAL_MACHINE\Software\Classes and not under the user's classes.
    HKEY machine = Create(HKEY_CLASSES_ROOT, u".torrent");
    ASSERT_NE(machine, nullptr);
    SetString(machine, nullptr, u"MachineClass");
    SetString(machine, u"Content Type", u"application/x-bittorrent");
    RegCloseKey(machine);
    EXPECT_TRUE(std::filesystem::exists(home.SystemRoot() / "etc/harrowmere/registry.hive"));
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.torrent", u""), u"MachineClass");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, u"Software\\Classes\\.torrent", u""), u"<missing>");

    HKEY user = Create(HKEY_CURRENT_USER, u"Software\\Classes\\.torrent");
    SetString(user, nullptr, u"UserClass");
    RegCloseKey(user);
    // Reading through HKEY_CLASSES_ROOT prefers the user's default value but still finds Content
    // Type, which only the machine key holds, so lookup falls back value by value.
    EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, u".torrent", u""), u"UserClass");
    EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, u".torrent", u"Content Type"),
              u"application/x-bittorrent");

    // Deleting through HKEY_CLASSES_ROOT removes the machine key; the user's copy stays.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u".torrent"), ERROR_SUCCESS);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.torrent", u""), u"<missing>");
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, u"Software\\Classes\\.torrent", u""), u"UserClass");
}

TEST_F(RegistryTest, MachineHiveThatCannotBeWrittenDeniesAccess) {
    // The machine-wide folder cannot be made: its place is taken by a file.
    const std::string blocked = (home.Path() / "blocked").string();
    FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    SetSystemRootForTesting(blocked);

    LSTATUS status = 0;
    HKEY key = Create(HKEY_CLASSES_ROOT, u"magnet", &status);
    // Both the classes root and HKEY_LOCAL_MACHINE report access denied and hand back no handle.
    EXPECT_EQ(status, static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"Software\\X", &status), nullptr);
    EXPECT_EQ(status, static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    // Reading is still possible: there is simply nothing.
    EXPECT_EQ(GetString(HKEY_CLASSES_ROOT, u"magnet", u""), u"<missing>");
}

TEST_F(RegistryTest, LightThemePreferenceComesFromTheDesktopUnlessStored) {
    const char16_t* path = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    auto read = [&](DWORD& value) {
        DWORD size = sizeof value;
        return RegGetValueW(HKEY_CURRENT_USER, path, u"AppsUseLightTheme", RRF_RT_REG_DWORD,
                            nullptr, &value, &size);
    };
    DWORD value = 7;
    EXPECT_EQ(read(value), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));

    std::optional<DWORD> desktop = 1;
    // The provider captures desktop by reference, so each later change to it is seen by the next
    // read without registering again.
    SetLightThemePreferenceProvider([&] { return desktop; });
    EXPECT_EQ(read(value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    desktop = 0;
    EXPECT_EQ(read(value), ERROR_SUCCESS);
    EXPECT_EQ(value, 0u);
    desktop.reset();
    // With no answer from the provider, the read fails just as it did before any provider was set.
    EXPECT_EQ(read(value), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));

    // A value stored in the user's hive wins over the desktop.
    desktop = 0;
    HKEY key = Create(HKEY_CURRENT_USER, path);
    const DWORD stored = 1;
    RegSetValueExW(key, u"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                   sizeof stored);
    RegCloseKey(key);
    EXPECT_EQ(read(value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    // An empty provider is set at the end so the lambda, which refers to this test's local
    // variable, is not called after the test returns.
    SetLightThemePreferenceProvider({});
}

} // namespace
