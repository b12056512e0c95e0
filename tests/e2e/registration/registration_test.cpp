// "/minstall", "/tinstall" and their undoing switches, run by an ordinary user: the per-user
// desktop entry and default application appear and go, and the program ends by itself with
// code 0 without adding what the rest of its command line names.
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/free_port.h"
#include "support/text.h"
#include "win32/desktop_associations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;

struct Association {
    const char* install;
    const char* uninstall;
    const char* entry;     // the desktop entry's file name
    const char* mediaType; // what it handles
    const char* fieldCode; // how its Exec line takes the link or file
};

void PrintTo(const Association& association, std::ostream* out) {
    *out << association.install;
}

// Runs the program with these arguments and expects it to end by itself with code 0.
void RunToEnd(const ProgramHome& home, const std::vector<std::string>& arguments) {
    ProgramRun program(arguments, home);
    std::optional<int> code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "still running\n" << program.Output();
    EXPECT_EQ(*code, 0) << program.Output();
}

class Registration : public ::testing::TestWithParam<Association> {};

TEST_P(Registration, SwitchRegistersForTheUserThenUnregistersAndEndsTheProgram) {
    const Association& association = GetParam();
    ProgramHome home;
    const std::filesystem::path entry = home.DataHome() / "applications" / association.entry;
    const std::filesystem::path defaults = home.ConfigHome() / "mimeapps.list";
    // The type's line in the default list names our entry alone (the list may end it with ';').
    const std::regex defaultLine(std::string("(^|\n)") + association.mediaType + "=" +
                                 association.entry + ";?\n");
    // A link beside the switch: the switch ends the program before anything is added.
    const std::string link = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567"
                             "&x.pe=127.0.0.1:" +
                             std::to_string(testsupport::FreePort());

    ASSERT_NO_FATAL_FAILURE(RunToEnd(home, {association.install, link}));

    ASSERT_TRUE(std::filesystem::is_regular_file(entry)) << entry;
    const std::string entryText = testsupport::ReadFileText(entry);
    EXPECT_NE(entryText.find(std::string("MimeType=") + association.mediaType + ";\n"),
              std::string::npos)
        << entryText;
    // The program's path quoted only where the Desktop Entry rules require it.
    const std::string exec =
        win32::DesktopExecValue("\"" + e2e::ProgramPath() + "\" \"%1\"", association.fieldCode);
    EXPECT_NE(entryText.find("\nExec=" + exec + "\n"), std::string::npos) << entryText;
    // The program's icon, installed in the icon theme under the entry's name.
    const std::string iconName = std::filesystem::path(association.entry).stem().string();
    const std::filesystem::path icon =
        home.DataHome() / "icons" / "hicolor" / "32x32" / "apps" / (iconName + ".png");
    EXPECT_NE(entryText.find("\nIcon=" + iconName + "\n"), std::string::npos) << entryText;
    EXPECT_TRUE(std::filesystem::is_regular_file(icon)) << icon;
    const std::string defaultsText = testsupport::ReadFileText(defaults);
    EXPECT_NE(defaultsText.find("[Default Applications]\n"), std::string::npos) << defaultsText;
    EXPECT_TRUE(std::regex_search(defaultsText, defaultLine)) << defaultsText;
    EXPECT_TRUE(e2e::TorrentRows(home.Database()).empty());
    EXPECT_TRUE(std::filesystem::is_empty(home.TorrentFolder()));

    ASSERT_NO_FATAL_FAILURE(RunToEnd(home, {association.uninstall}));

    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(std::filesystem::exists(icon));
    EXPECT_EQ(testsupport::ReadFileText(defaults).find(association.entry), std::string::npos)
        << testsupport::ReadFileText(defaults);
    EXPECT_TRUE(e2e::TorrentRows(home.Database()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, Registration,
    ::testing::Values(Association{"/minstall", "/muninstall", "harrowmere-magnet.desktop",
                                  "x-scheme-handler/magnet", "%u"},
                      Association{"/tinstall", "/tuninstall", "harrowmere-harrowmerefile.desktop",
                                  "application/x-bittorrent", "%f"}),
    [](const ::testing::TestParamInfo<Association>& instance) {
        return std::string(instance.param.install + 1);
    });

// The user's default list, whatever its shape, comes back byte for byte once both
// registrations are undone: line breaks, comments, the group written twice, and a list linked
// in from elsewhere, which stays a link.
struct UserList {
    const char* name;
    std::string text;
    bool linked;
};

void PrintTo(const UserList& list, std::ostream* out) {
    *out << list.name;
}

class UserListRoundTrip : public ::testing::TestWithParam<UserList> {};

TEST_P(UserListRoundTrip, InstallThenUninstallGivesTheListBackByteForByte) {
    const UserList& list = GetParam();
    ProgramHome home;
    const std::filesystem::path path = home.ConfigHome() / "mimeapps.list";
    std::filesystem::create_directories(home.ConfigHome());
    const std::filesystem::path kept = home.Write("dotfiles-mimeapps.list", list.text);
    if (list.linked)
        std::filesystem::create_symlink(kept, path);
    else
        std::filesystem::rename(kept, path);
    const std::filesystem::path where = list.linked ? kept : path;

    ASSERT_NO_FATAL_FAILURE(RunToEnd(home, {"/minstall"}));
    ASSERT_NO_FATAL_FAILURE(RunToEnd(home, {"/tinstall"}));
    const std::string installed = testsupport::ReadFileText(where);
    EXPECT_NE(installed.find("harrowmere-magnet.desktop;"), std::string::npos) << installed;
    EXPECT_NE(installed.find("harrowmere-harrowmerefile.desktop;"), std::string::npos) << installed;
    // The user's handlers stay, behind ours.
    for (const char* handler : {"transmission.desktop", "qbittorrent.desktop", "firefox.desktop"})
        EXPECT_EQ(installed.find(handler) != std::string::npos,
                  list.text.find(handler) != std::string::npos)
            << handler << "\n"
            << installed;

    ASSERT_NO_FATAL_FAILURE(RunToEnd(home, {"/muninstall"}));
    ASSERT_NO_FATAL_FAILURE(RunToEnd(home, {"/tuninstall"}));
    EXPECT_EQ(std::filesystem::is_symlink(path), list.linked);
    EXPECT_EQ(testsupport::ReadFileText(where), list.text);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UserListRoundTrip,
    ::testing::Values(
        UserList{"TwoGroups",
                 "[Default Applications]\ntext/html=firefox.desktop;\n\n"
                 "[Default Applications]\napplication/x-bittorrent=transmission.desktop;\n"
                 "x-scheme-handler/magnet=qbittorrent.desktop;transmission.desktop;\n",
                 false},
        UserList{"CrlfAndComments",
                 "# defaults of my own\r\n[Default Applications]\r\n"
                 "# x-scheme-handler/magnet=none\r\n"
                 "x-scheme-handler/magnet=qbittorrent.desktop;\r\ntext/html=firefox.desktop;\r\n",
                 false},
        UserList{"LinkedCrlfTwoGroups",
                 "[Default Applications]\r\ntext/html=firefox.desktop;\r\n\r\n"
                 "[Default Applications]\r\napplication/x-bittorrent=transmission.desktop;",
                 true}),
    [](const ::testing::TestParamInfo<UserList>& instance) {
        return std::string(instance.param.name);
    });

// A switch that cannot write its registration ends with a code other than 0 and says so on
// standard error: the user's configuration folder cannot be written, or the default list is a
// folder.
struct Unwritable {
    const char* name;
    const char* argument;
    void (*spoil)(const ProgramHome& home);
};

void PrintTo(const Unwritable& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableRegistration : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableRegistration, SwitchEndsWithAFailureAndALineOnStandardError) {
    const Unwritable& c = GetParam();
    ProgramHome home;
    std::filesystem::create_directories(home.ConfigHome());
    c.spoil(home);

    ProgramRun program({c.argument}, home);
    const std::optional<int> code = program.WaitForExit();
    std::filesystem::permissions(home.ConfigHome(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(code.has_value()) << "still running\n" << program.Output();
    EXPECT_NE(*code, 0) << program.Output();
    EXPECT_NE(program.Output().find(std::string("Harrowmere could not carry out ") + c.argument),
              std::string::npos)
        << program.Output();
    EXPECT_TRUE(e2e::TorrentRows(home.Database()).empty());
}

void ReadOnlyConfigFolder(const ProgramHome& home) {
    std::filesystem::permissions(home.ConfigHome(), std::filesystem::perms(0555));
}

void ListIsAFolder(const ProgramHome& home) {
    std::filesystem::create_directories(home.ConfigHome() / "mimeapps.list");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableRegistration,
    ::testing::Values(Unwritable{"ReadOnlyConfigMagnet", "/minstall", &ReadOnlyConfigFolder},
                      Unwritable{"ReadOnlyConfigTorrent", "/tinstall", &ReadOnlyConfigFolder},
                      Unwritable{"ReadOnlyConfigUninstall", "/muninstall", &ReadOnlyConfigFolder},
                      Unwritable{"ListIsAFolderMagnet", "/minstall", &ListIsAFolder},
                      Unwritable{"ListIsAFolderTorrent", "/tinstall", &ListIsAFolder}),
    [](const ::testing::TestParamInfo<Unwritable>& instance) {
        return std::string(instance.param.name);
    });

} // namespace
