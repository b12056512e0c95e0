// The window's four registry items: without package identity each starts the program elevated
// with its switch and waits for it; with package identity each registers or unregisters the
// association for the user in this process.
#include "shell/support/window_fixture.h"

#include "support/scoped_environment.h"

#include "win32/registry.h"
#include "win32/shell.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace windowtest {
namespace {

// The default value of a key of the user's hive; "<none>" when it cannot be read.
std::u16string UserDefaultValue(const char16_t* key) {
    char16_t text[260] = {};
    win32::DWORD size = sizeof text;
    if (win32::RegGetValueW(win32::HKEY_CURRENT_USER, key, nullptr, win32::RRF_RT_REG_SZ, nullptr,
                            text, &size) != win32::ERROR_SUCCESS)
        return u"<none>";
    return text;
}

class RegistryItems : public MainWindowTest {
  protected:
    RegistryItems() { Show(); }
    ~RegistryItems() override { win32::SetElevationLauncherForTesting(""); }
};

TEST_F(RegistryItems, WithoutPackageIdentityEachItemStartsTheProgramElevatedWithItsSwitch) {
    const testsupport::ScopedEnvironment unpackaged("FLATPAK_ID", nullptr);
    // A stand-in for the elevation prompt that notes what it was asked to start.
    const std::filesystem::path log = desktop.Path() / "elevated.log";
    const std::filesystem::path launcher =
        desktop.Write("launcher.sh", "#!/bin/sh\necho \"$2\" >> '" + log.string() + "'\n");
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    win32::SetElevationLauncherForTesting(launcher.string());

    for (const char16_t* caption :
         {u"Register Torrent", u"Register Magnet", u"Unregister Torrent", u"Unregister Magnet"})
        Choose(caption);

    // Each command waited for its elevated copy: all four have run, in order.
    std::ifstream in(log);
    std::stringstream lines;
    lines << in.rdbuf();
    EXPECT_EQ(lines.str(), "/tinstall\n/minstall\n/tuninstall\n/muninstall\n");
    EXPECT_EQ(UserDefaultValue(u"Software\\Classes\\.torrent"), u"<none>") << "nothing here";
}

TEST_F(RegistryItems, WithPackageIdentityTheItemsChangeTheUsersAssociationsInProcess) {
    const testsupport::ScopedEnvironment packaged("FLATPAK_ID", "org.example.Harrowmere");
    win32::SetElevationLauncherForTesting("/nonexistent/launcher");

    Choose(u"Register Torrent");
    EXPECT_EQ(UserDefaultValue(u"Software\\Classes\\.torrent"), u"HarrowmereFile");
    Choose(u"Register Magnet");
    EXPECT_EQ(UserDefaultValue(u"Software\\Classes\\magnet"), u"URL:magnet");

    Choose(u"Unregister Torrent");
    EXPECT_EQ(UserDefaultValue(u"Software\\Classes\\.torrent"), u"<none>");
    EXPECT_EQ(UserDefaultValue(u"Software\\Classes\\magnet"), u"URL:magnet");
    Choose(u"Unregister Magnet");
    EXPECT_EQ(UserDefaultValue(u"Software\\Classes\\magnet"), u"<none>");
}

} // namespace
} // namespace windowtest
