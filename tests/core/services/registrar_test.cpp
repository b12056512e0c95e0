/*
 * Tests how the registrar registers the magnet protocol and the .torrent file type. It writes
 * Windows-style keys under Software\Classes in an emulated user or machine hive, plus desktop
 * entries and mimeapps.list lines. The fixture points the PACK_ variable at a fixed executable
 * path so expected commands are known, and resets the administrator, launcher and package
 * overrides after each test. IsAdministrator picks machine or user scope. RunRegistryCommand
 * either relaunches through the elevation launcher or, when packaged, calls the given function in
 * process.
 */
#include "core/registrar.h"

#include "win32/registry_storage.h"
#include "win32/shell.h"
#include "win32/shell_security.h"
#include "win32/text.h"

#include "support/desktop_folders.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

namespace {

using namespace win32;

// Every key of a hive below a path, with its values, as texts.
std::map<std::string, std::map<std::string, std::string>> KeysBelow(RegistryScope scope,
                                                                    const std::string& path) {
    // Walks the tree depth first with an explicit stack. A start path that does not exist gives an
    // empty map, and only the default value (named "") and "URL Protocol" are collected.
    std::map<std::string, std::map<std::string, std::string>> result;
    const RegistryHive hive = LoadHive(scope);
    std::vector<std::string> pending = {path};
    while (!pending.empty()) {
        const std::string key = pending.back();
        pending.pop_back();
        // Skips an absent key, so the start path may not exist.
        if (!hive.HasKey(key))
            continue;
        // Creates the key's entry even when it has neither value, so empty keys still show up.
        auto& values = result[key];
        for (const char* name : {"", "URL Protocol"})
            if (auto text = hive.GetString(key, name))
                values[name] = *text;
        // Child paths are joined with a backslash, matching the registry path form.
        for (const std::string& child : hive.SubkeyNames(key))
            pending.push_back(key + "\\" + child);
    }
    return result;
}

using Keys = std::map<std::string, std::map<std::string, std::string>>;

Keys MagnetEntries(const std::string& root, const std::string& path) {
    // The icon is resource 1 of the executable. The open command quotes the path, which contains a
    // space, and passes the link as "%1".
    return {{root + "magnet", {{"", "URL:magnet"}, {"URL Protocol", ""}}},
            {root + "magnet\\DefaultIcon", {{"", path + ",1"}}},
            {root + "magnet\\shell", {}},
            {root + "magnet\\shell\\open", {}},
            {root + "magnet\\shell\\open\\command", {{"", "\"" + path + "\" \"%1\""}}}};
}

// Same shape as the magnet tree but under the file class, whose own key has no values.
Keys TorrentClassEntries(const std::string& root, const std::string& path) {
    return {{root + "HarrowmereFile", {}},
            {root + "HarrowmereFile\\DefaultIcon", {{"", path + ",1"}}},
            {root + "HarrowmereFile\\shell", {}},
            {root + "HarrowmereFile\\shell\\open", {}},
            {root + "HarrowmereFile\\shell\\open\\command", {{"", "\"" + path + "\" \"%1\""}}}};
}

class RegistrarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument 1 overwrites any value left by an earlier test.
        setenv("PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}", kPath, 1);
        // Removed so registration does not run in packaged mode unless a test asks for it.
        unsetenv("FLATPAK_ID");
    }
    void TearDown() override {
        // Resets every override so one test's setup does not leak into the next.
        SetAdministratorForTesting(std::nullopt);
        SetElevationLauncherForTesting("");
        unsetenv("PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}");
        unsetenv("FLATPAK_ID");
    }

    // The space in the path exercises the quoting in the written commands.
    static constexpr char kPath[] = "/opt/Harrow Apps/harrowmere";
    const std::string user = "Software\\Classes\\";
    // Private desktop folders for the test, where desktop entries and mimeapps.list are written.
    testsupport::PrivateDesktopFolders home;
};

TEST_F(RegistrarTest, IsAdministratorFollowsTheEffectiveUser) {
    // Without an override, the answer is whether the effective user is root.
    EXPECT_EQ(IsAdministrator(), geteuid() == 0);
    SetAdministratorForTesting(false);
    EXPECT_FALSE(IsAdministrator());
    SetAdministratorForTesting(true);
    EXPECT_TRUE(IsAdministrator());
}

TEST_F(RegistrarTest, ExecutablePathComesFromTheVariableElseTheProgram) {
    EXPECT_EQ(RegistrationExecutablePath(kRegisterPathBufferSize), u"/opt/Harrow Apps/harrowmere");
    // A value longer than the buffer is read whole.
    const std::string longPath = "/" + std::string(1500, 'x');
    setenv("PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}", longPath.c_str(), 1);
    EXPECT_EQ(RegistrationExecutablePath(kMenuPathBufferSize), Utf8ToUtf16(longPath));

    unsetenv("PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}");
    // readlink does not NUL-terminate, so the buffer starts zeroed and one byte is held back for
    // the terminator.
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    // Without the variable, the path of the running program is used.
    EXPECT_EQ(RegistrationExecutablePath(kRegisterPathBufferSize), Utf8ToUtf16(self));
}

TEST_F(RegistrarTest, PerUserRegistrationWritesTheEntries) {
    EXPECT_EQ(RegisterMagnetProtocolForUser(), S_OK);
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + "magnet"), MagnetEntries(user, kPath));
    EXPECT_EQ(RegisterTorrentFileTypeForUser(), S_OK);
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + ".torrent"),
              (Keys{{user + ".torrent", {{"", "HarrowmereFile"}}}}));
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + "HarrowmereFile"),
              TorrentClassEntries(user, kPath));

    // Registering again leaves one identical set.
    const std::string before = LoadHive(RegistryScope::User).Serialize();
    EXPECT_EQ(RegisterMagnetProtocolForUser(), S_OK);
    EXPECT_EQ(RegisterTorrentFileTypeForUser(), S_OK);
    EXPECT_EQ(LoadHive(RegistryScope::User).Serialize(), before);

    // The desktop now opens magnet links and .torrent files with the program.
    const std::string entry =
        testsupport::ReadFileText(home.DataHome() / "applications/harrowmere-magnet.desktop");
    // The desktop entry runs the quoted path with %u, the placeholder for one URL.
    EXPECT_NE(entry.find("Exec=\"/opt/Harrow Apps/harrowmere\" %u"), std::string::npos) << entry;
    const std::string list = testsupport::ReadFileText(home.ConfigHome() / "mimeapps.list");
    EXPECT_NE(list.find("x-scheme-handler/magnet=harrowmere-magnet.desktop;"), std::string::npos);
    EXPECT_NE(list.find("application/x-bittorrent=harrowmere-harrowmerefile.desktop;"),
              std::string::npos);
    // Per-user registration must leave the machine hive without any key.
    EXPECT_TRUE(LoadHive(RegistryScope::Machine).SubkeyNames("").empty());
}

TEST_F(RegistrarTest, PerUserUnregistrationLeavesEmptyKeys) {
    // Without a registration first the keys are made empty.
    EXPECT_EQ(UnregisterMagnetProtocolForUser(), S_OK);
    EXPECT_EQ(UnregisterTorrentFileTypeForUser(), S_OK);
    // Only the magnet key is checked here, and it is left present but empty.
    const Keys empty = {{user + "magnet", {}}};
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + "magnet"), empty);

    RegisterMagnetProtocolForUser();
    RegisterTorrentFileTypeForUser();
    EXPECT_EQ(UnregisterMagnetProtocolForUser(), S_OK);
    EXPECT_EQ(UnregisterTorrentFileTypeForUser(), S_OK);
    // After a full registration, each of the three keys is kept but emptied of values and subkeys.
    for (const char* key : {"magnet", ".torrent", "HarrowmereFile"})
        EXPECT_EQ(KeysBelow(RegistryScope::User, user + key), (Keys{{user + key, {}}})) << key;
    EXPECT_FALSE(
        std::filesystem::exists(home.DataHome() / "applications/harrowmere-magnet.desktop"));
    EXPECT_FALSE(std::filesystem::exists(home.DataHome() /
                                         "applications/harrowmere-harrowmerefile.desktop"));
    // mimeapps.list must no longer mention the program's desktop entries.
    EXPECT_EQ(testsupport::ReadFileText(home.ConfigHome() / "mimeapps.list").find("harrowmere"),
              std::string::npos);
}

TEST_F(RegistrarTest, AdministratorRegistersMachineWide) {
    SetAdministratorForTesting(true);
    const std::string machine = "Software\\Classes\\";
    EXPECT_EQ(RegisterMagnetProtocol(), S_OK);
    EXPECT_EQ(RegisterTorrentFileType(), S_OK);
    EXPECT_EQ(KeysBelow(RegistryScope::Machine, machine + "magnet"), MagnetEntries(machine, kPath));
    EXPECT_EQ(KeysBelow(RegistryScope::Machine, machine + "HarrowmereFile"),
              TorrentClassEntries(machine, kPath));
    // Machine-wide registration leaves the user hive untouched.
    EXPECT_TRUE(LoadHive(RegistryScope::User).SubkeyNames("").empty());
    // The machine-wide desktop entry goes under usr/local/share/applications below the system
    // root.
    EXPECT_TRUE(std::filesystem::exists(home.SystemRoot() /
                                        "usr/local/share/applications/harrowmere-magnet.desktop"));

    EXPECT_EQ(UnregisterMagnetProtocol(), S_OK);
    EXPECT_EQ(UnregisterTorrentFileType(), S_OK);
    // Unlike per-user unregistration, the machine keys are removed outright, so KeysBelow finds
    // nothing.
    EXPECT_TRUE(KeysBelow(RegistryScope::Machine, machine + "magnet").empty());
    EXPECT_TRUE(KeysBelow(RegistryScope::Machine, machine + "HarrowmereFile").empty());
    // ".torrent" stays, naming the class that is gone.
    EXPECT_EQ(KeysBelow(RegistryScope::Machine, machine + ".torrent"),
              (Keys{{machine + ".torrent", {{"", "HarrowmereFile"}}}}));
    EXPECT_FALSE(std::filesystem::exists(home.SystemRoot() /
                                         "usr/local/share/applications/harrowmere-magnet.desktop"));
    EXPECT_FALSE(
        std::filesystem::exists(home.SystemRoot().string() +
                                "/usr/local/share/applications/harrowmere-harrowmerefile.desktop"));
}

TEST_F(RegistrarTest, WithoutAdministratorTheUserEntriesAreUsed) {
    SetAdministratorForTesting(false);
    EXPECT_EQ(RegisterMagnetProtocol(), S_OK);
    EXPECT_EQ(RegisterTorrentFileType(), S_OK);
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + "magnet"), MagnetEntries(user, kPath));
    EXPECT_TRUE(LoadHive(RegistryScope::Machine).SubkeyNames("").empty());
    EXPECT_EQ(UnregisterMagnetProtocol(), S_OK);
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + "magnet"), (Keys{{user + "magnet", {}}}));
}

TEST_F(RegistrarTest, UnwritableHiveReportsAccessDenied) {
    SetAdministratorForTesting(true);
    // A regular file used as the system root: nothing can be created beneath it, which the
    // registrar reports as access denied.
    const std::string blocked = (home.Path() / "blocked").string();
    FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    SetSystemRootForTesting(blocked);
    EXPECT_EQ(RegisterMagnetProtocol(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegisterTorrentFileType(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));

    // The same per user when the user's configuration folder cannot be written.
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    EXPECT_EQ(RegisterMagnetProtocolForUser(), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(RegisterTorrentFileTypeForUser(), static_cast<HRESULT>(0x80070005u));
    // Unregistering cannot empty the keys either, and says so.
    EXPECT_EQ(UnregisterMagnetProtocolForUser(), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(UnregisterTorrentFileTypeForUser(), static_cast<HRESULT>(0x80070005u));
}

TEST_F(RegistrarTest, MenuCommandRelaunchesElevatedAndWaits) {
    // The stand-in launcher runs the target directly; the target is touch, so
    // the switch names the file it makes.
    SetElevationLauncherForTesting("/usr/bin/env");
    setenv("PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}", "/usr/bin/touch", 1);
    // The marker path is the command's switch, so touch creates the file only if the relaunch
    // really ran.
    const std::u16string marker = Utf8ToUtf16((home.Path() / "elevated-ran").string());
    // Static so the capture-less lambdas can set it; it is reset before use.
    static bool perUserRan;
    perUserRan = false;
    RunRegistryCommand(marker.c_str(), [] {
        perUserRan = true;
        return S_OK;
    });
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "elevated-ran"));
    // The elevated relaunch ran, so the per-user fallback was not called.
    EXPECT_FALSE(perUserRan);

    // The command returns only once the started process has ended: a slow one
    // is no longer running (nor left unreaped) when it returns.
    setenv("PACK_{7BB7A7DE-199A-430C-ABF8-E3BA06F7405B}", "/bin/sleep", 1);
    // The switch becomes sleep's argument, so the started process takes half a second.
    RunRegistryCommand(u"0.5", [] {
        perUserRan = true;
        return S_OK;
    });
    // Cleared so a stale ECHILD cannot satisfy the check.
    errno = 0;
    // waitpid returns -1 with ECHILD only when the process has no children left, so the sleeper
    // was both ended and reaped.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(perUserRan);

    // A launch that fails (declined or impossible) changes nothing.
    SetElevationLauncherForTesting("/nonexistent/pkexec");
    RunRegistryCommand(u"/minstall", [] {
        perUserRan = true;
        return S_OK;
    });
    // Even when the launch fails, the per-user function is not called in its place.
    EXPECT_FALSE(perUserRan);
}

TEST_F(RegistrarTest, PackagedMenuCommandRunsInProcess) {
    // With the package variable set, the command runs in process. The launcher points at a path
    // that does not exist, so any relaunch would fail and leave no entries.
    setenv("FLATPAK_ID", "org.example.Harrowmere", 1);
    SetElevationLauncherForTesting("/nonexistent/pkexec");
    RunRegistryCommand(u"/tinstall", RegisterTorrentFileTypeForUser);
    // The class entries prove the passed function ran in this process.
    EXPECT_EQ(KeysBelow(RegistryScope::User, user + "HarrowmereFile"),
              TorrentClassEntries(user, kPath));
}

} // namespace
