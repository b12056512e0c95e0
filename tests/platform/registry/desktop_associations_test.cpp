/*
 * Tests how registering URL schemes and file types in the registry shows up on the Linux desktop,
 * as freedesktop entries and as defaults in mimeapps.list. The pure helpers come first.
 * DesktopExecValue turns a registered command into an Exec value, and CommandProgram pulls out its
 * program. UpdateDefaultApplications rewrites a list's text from a map of types to our entries and
 * the set of entry names counted as ours. The fixture tests write keys, read the files that appear
 * under home's private folders, and delete the keys to check that all that was written is taken
 * back.
 */
#include "win32/desktop_associations.h"
#include "win32/registry.h"
#include "win32/text.h"

#include "support/desktop_folders.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using namespace win32;

// An argument is quoted only when the Desktop Entry rules require it (a reserved character):
// xdg-open's own launcher takes a quoted program literally, quotes included.
TEST(DesktopExecValue, QuotesAndEscapesEachArgumentOnlyWhereNeeded) {
    // One registered command, the field code passed for it, and the Exec value expected.
    struct Case {
        std::string command;
        std::string fieldCode;
        std::string exec;
    };
    // Spaces, semicolons, ampersands, pipes and apostrophes force quotes, while = + , and @ do
    // not. Inside quotes, $, ` and " each get two backslashes in front, and one backslash becomes
    // four. % is doubled whether or not the argument is quoted. The "%1" argument becomes the
    // field code, and a command with no program gives an empty value.
    const Case cases[] = {
        {R"("/usr/bin/harrowmere" "%1")", "%u", R"(/usr/bin/harrowmere %u)"},
        {R"("/opt/My Apps/harrowmere" "%1")", "%f", R"("/opt/My Apps/harrowmere" %f)"},
        {R"("/opt/a$b`c/x" "%1")", "%u", R"("/opt/a\\$b\\`c/x" %u)"},
        {R"("/opt/100%/x" "%1")", "%u", R"(/opt/100%%/x %u)"},
        {R"("/opt/back\slash/x" "%1")", "%u", R"("/opt/back\\\\slash/x" %u)"},
        {R"("/opt/semi;colon & pipe|x" "%1")", "%u", R"("/opt/semi;colon & pipe|x" %u)"},
        {R"("/opt/it's/x" "%1")", "%u", R"("/opt/it's/x" %u)"},
        {R"("/opt/a=b+c,d@e/x" "%1")", "%u", R"(/opt/a=b+c,d@e/x %u)"},
        // A double quote in the program's path: the registered command's program runs to
        // the quote before its argument.
        {R"("/opt/say "hi"/x" "%1")", "%u", R"("/opt/say \\"hi\\"/x" %u)"},
        {"/usr/bin/plain %1", "%f", R"(/usr/bin/plain %f)"},
        {R"("/usr/bin/x")", "%u", R"(/usr/bin/x)"},
        {"", "%u", ""},
        {R"("%1")", "%u", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopExecValue(c.command, c.fieldCode), c.exec) << c.command;
    // A real newline stays inside the quotes, written as the two characters backslash and n.
    EXPECT_EQ(DesktopExecValue("\"/opt/new\nline\" \"%1\"", "%u"), R"("/opt/new\nline" %u)");
}

TEST(DesktopExecValue, ProgramIsTheFirstArgument) {
    EXPECT_EQ(CommandProgram(R"("/opt/My Apps/harrowmere" "%1")"), "/opt/My Apps/harrowmere");
    // The program runs to the last quote before the argument, so quotes inside the path are kept.
    EXPECT_EQ(CommandProgram(R"("/opt/say "hi"/x" "%1")"), R"(/opt/say "hi"/x)");
    EXPECT_EQ(CommandProgram(""), "");
}

TEST(UpdateDefaultApplications, SetsOwnDefaultsAndKeepsTheRest) {
    // Both names count as ours, so harrowmere-old.desktop is taken out of Default Applications
    // even though the map names only the magnet entry.
    const std::set<std::string> own = {"harrowmere-magnet.desktop", "harrowmere-old.desktop"};
    // With no text at all, the group is created holding our line, and the value ends in a
    // semicolon.
    EXPECT_EQ(UpdateDefaultApplications(
                  "", {{"x-scheme-handler/magnet", "harrowmere-magnet.desktop"}}, own),
              "[Default Applications]\nx-scheme-handler/magnet=harrowmere-magnet.desktop;\n");

    const std::string existing = "[Added Associations]\n"
                                 "text/plain=gedit.desktop;harrowmere-old.desktop;\n"
                                 "\n"
                                 "[Default Applications]\n"
                                 "x-scheme-handler/magnet=other.desktop;\n"
                                 "application/x-bittorrent=harrowmere-old.desktop;other.desktop;\n"
                                 "text/html=firefox.desktop;\n"
                                 "image/png=harrowmere-old.desktop;\n"
                                 "\n"
                                 "[Removed Associations]\n"
                                 "image/gif=viewer.desktop;\n";
    // Our entry goes in front of the user's other.desktop. harrowmere-old.desktop leaves the
    // bittorrent list, and the image/png line that held only it disappears. The Added and Removed
    // groups stay as they were even where they name our entry.
    EXPECT_EQ(UpdateDefaultApplications(
                  existing, {{"x-scheme-handler/magnet", "harrowmere-magnet.desktop"}}, own),
              "[Added Associations]\n"
              "text/plain=gedit.desktop;harrowmere-old.desktop;\n"
              "\n"
              "[Default Applications]\n"
              "x-scheme-handler/magnet=harrowmere-magnet.desktop;other.desktop;\n"
              "application/x-bittorrent=other.desktop;\n"
              "text/html=firefox.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "image/gif=viewer.desktop;\n");
    // Nothing to change: the text stays exactly as it was.
    for (const std::string unchanged :
         {"[Default Applications]\ntext/html=firefox.desktop;\n",
          "[Default Applications]\r\ntext/html=firefox.desktop;\r\n",
          "[Default Applications]\ntext/html=firefox.desktop;", "\n\n# comment\n"})
        EXPECT_EQ(UpdateDefaultApplications(unchanged, {}, own), unchanged);
}

// Installing puts ours first and keeps the user's other handlers; uninstalling takes out only
// ours: the list comes back as it was, byte for byte, with no line or group left behind.
TEST(UpdateDefaultApplications, InstallThenUninstallGivesTheListBack) {
    const std::set<std::string> own = {"harrowmere-magnet.desktop"};
    const std::map<std::string, std::string> ours = {
        {"x-scheme-handler/magnet", "harrowmere-magnet.desktop"}};
    struct Case {
        std::string before;
        std::string installed;
    };
    // A type not named yet goes at the end of the group's lines, before its blank separator. With
    // no group at all, one is appended after a blank line. A list without a final break gets one
    // before our line, and our line ends without one, so uninstalling can strip both.
    const Case cases[] = {
        {"", "[Default Applications]\nx-scheme-handler/magnet=harrowmere-magnet.desktop;\n"},
        {"[Default Applications]\nx-scheme-handler/magnet=other.desktop;third.desktop;\n",
         "[Default Applications]\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;other.desktop;third.desktop;\n"},
        {"[Added Associations]\ntext/plain=gedit.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;\n"},
        {"[Default Applications]\ntext/html=firefox.desktop;\n\n[Removed Associations]\n"
         "image/gif=viewer.desktop;\n",
         "[Default Applications]\ntext/html=firefox.desktop;\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;\n\n[Removed Associations]\n"
         "image/gif=viewer.desktop;\n"},
        {"[Default Applications]\ntext/html=firefox.desktop;",
         "[Default Applications]\ntext/html=firefox.desktop;\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const std::string installed = UpdateDefaultApplications(c.before, ours, own);
        EXPECT_EQ(installed, c.installed);
        // Uninstalling passes an empty map, which takes out every entry in own and must return the
        // text exactly as it was before installing.
        EXPECT_EQ(UpdateDefaultApplications(installed, {}, own), c.before);
    }
}

// Lists of every shape a user may keep: each comes back byte for byte after ours is put in and
// taken out, and installing never takes out a handler of the user's.
TEST(UpdateDefaultApplications, ListsOfEveryShapeComeBackAndKeepTheUsersHandlers) {
    const std::set<std::string> own = {"harrowmere-magnet.desktop",
                                       "harrowmere-harrowmerefile.desktop"};
    const std::map<std::string, std::string> ours = {
        {"x-scheme-handler/magnet", "harrowmere-magnet.desktop"},
        {"application/x-bittorrent", "harrowmere-harrowmerefile.desktop"}};
    struct Case {
        const char* name;
        std::string before;
        std::string installed;
    };
    // With the group twice, each group that names a type gets our entry in front, and a type named
    // nowhere goes into the first group. Appended lines follow the map's key order, so
    // application/x-bittorrent comes before x-scheme-handler/magnet. CRLF lists get CRLF lines. In
    // the loose case our entry goes right after "=" and the user's spacing stays after it. An
    // empty value becomes just ours, and the commented line is left alone.
    const Case cases[] = {
        {"the group twice, the later one naming a type of ours",
         "[Default Applications]\ntext/html=firefox.desktop;\n\n"
         "[Default Applications]\napplication/x-bittorrent=transmission.desktop;\n",
         "[Default Applications]\ntext/html=firefox.desktop;\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;\n\n"
         "[Default Applications]\n"
         "application/x-bittorrent=harrowmere-harrowmerefile.desktop;transmission.desktop;\n"},
        {"a type named in both groups",
         "[Default Applications]\nx-scheme-handler/magnet=a.desktop;\n"
         "[Default Applications]\nx-scheme-handler/magnet=b.desktop;\n",
         "[Default Applications]\nx-scheme-handler/magnet=harrowmere-magnet.desktop;a.desktop;\n"
         "application/x-bittorrent=harrowmere-harrowmerefile.desktop;\n"
         "[Default Applications]\nx-scheme-handler/magnet=harrowmere-magnet.desktop;b.desktop;\n"},
        {"CRLF line breaks",
         "[Default Applications]\r\nx-scheme-handler/magnet=other.desktop;\r\n"
         "text/html=firefox.desktop;\r\n",
         "[Default Applications]\r\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;other.desktop;\r\n"
         "text/html=firefox.desktop;\r\n"
         "application/x-bittorrent=harrowmere-harrowmerefile.desktop;\r\n"},
        {"CRLF without a last line break", "[Default Applications]\r\ntext/html=firefox.desktop;",
         "[Default Applications]\r\ntext/html=firefox.desktop;\r\n"
         "application/x-bittorrent=harrowmere-harrowmerefile.desktop;\r\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;"},
        {"CRLF without the group", "[Added Associations]\r\ntext/plain=gedit.desktop;\r\n",
         "[Added Associations]\r\ntext/plain=gedit.desktop;\r\n\r\n[Default Applications]\r\n"
         "application/x-bittorrent=harrowmere-harrowmerefile.desktop;\r\n"
         "x-scheme-handler/magnet=harrowmere-magnet.desktop;\r\n"},
        {"comments and values written loosely",
         "# my defaults\n[Default Applications]\n# magnet=harrowmere-magnet.desktop;\n"
         "x-scheme-handler/magnet = other.desktop ; third.desktop\n"
         "application/x-bittorrent=\n",
         "# my defaults\n[Default Applications]\n# magnet=harrowmere-magnet.desktop;\n"
         "x-scheme-handler/magnet =harrowmere-magnet.desktop; other.desktop ; third.desktop\n"
         "application/x-bittorrent=harrowmere-harrowmerefile.desktop;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string installed = UpdateDefaultApplications(c.before, ours, own);
        EXPECT_EQ(installed, c.installed);
        // Installing again changes nothing; taking ours out gives the list back.
        EXPECT_EQ(UpdateDefaultApplications(installed, ours, own), installed);
        const std::string uninstalled = UpdateDefaultApplications(installed, {}, own);
        // After installing, the loose case's empty bittorrent line holds only ours, so
        // uninstalling drops the whole line; rfind cuts the expected text at that line's start.
        if (std::string(c.name) == "comments and values written loosely")
            // A line that named no handler at all cannot be told from one that named only ours.
            EXPECT_EQ(uninstalled, c.before.substr(0, c.before.rfind("application/")));
        else
            EXPECT_EQ(uninstalled, c.before);
    }
}

class DesktopAssociationsTest : public ::testing::Test {
  protected:
    // Writes the keys that make "magnet" a URL scheme: a default value, an empty "URL Protocol"
    // value and the open command. classes is the prefix under root, e.g. "Software\\Classes\\" for
    // the user, or empty for HKEY_CLASSES_ROOT.
    void RegisterMagnet(HKEY root, const char16_t* classes, const std::u16string& command) {
        HKEY magnet = Key(root, std::u16string(classes) + u"magnet");
        Set(magnet, u"", u"URL:magnet");
        Set(magnet, u"URL Protocol", u"");
        HKEY open = Key(magnet, u"shell\\open\\command");
        Set(open, u"", command);
        RegCloseKey(open);
        RegCloseKey(magnet);
    }

    // The file-type counterpart of RegisterMagnet: ".torrent" points at the HarrowmereFile class,
    // and that class gets the open command.
    void RegisterTorrent(HKEY root, const char16_t* classes, const std::u16string& command) {
        HKEY extension = Key(root, std::u16string(classes) + u".torrent");
        Set(extension, u"", u"HarrowmereFile");
        RegCloseKey(extension);
        // The key is created straight from root, so the HarrowmereFile key above it comes into
        // being here too.
        HKEY open = Key(root, std::u16string(classes) + u"HarrowmereFile\\shell\\open\\command");
        Set(open, u"", command);
        RegCloseKey(open);
    }

    // EXPECT rather than ASSERT, since fatal assertions need a function that returns void.
    static HKEY Key(HKEY parent, const std::u16string& path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // The size is in bytes and counts the terminating null at two bytes per char16_t, so
    // u"URL:magnet", with 10 characters, is stored as 22 bytes.
    static void Set(HKEY key, const char16_t* name, const std::u16string& text) {
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * 2)),
                  ERROR_SUCCESS);
    }

    // The folders the tests look in (Path, DataHome, ConfigHome, SystemRoot); as a fixture member,
    // each test gets its own.
    testsupport::PrivateDesktopFolders home;
};

TEST_F(DesktopAssociationsTest, UserRegistrationWritesAndRemovesEntries) {
    const std::string applications = (home.DataHome() / "applications").string();
    const std::string list = (home.ConfigHome() / "mimeapps.list").string();
    std::filesystem::create_directories(home.ConfigHome());
    {
        // The user's list exists before any registration, so the checks show it is edited rather
        // than replaced.
        std::ofstream other(list);
        other << "[Default Applications]\ntext/html=firefox.desktop;\n";
    }
    // The mode is set before registering, so the check after it shows the rewrite kept the mode.
    std::filesystem::permissions(list, std::filesystem::perms(0600));
    RegisterMagnet(HKEY_CURRENT_USER, u"Software\\Classes\\",
                   u"\"/opt/Harrow Mere/harrowmere\" \"%1\"");
    // The list keeps the mode its owner gave it.
    EXPECT_EQ(std::filesystem::status(list).permissions(), std::filesystem::perms(0600));
    // Both get the same command; the expected entries differ only in field code, %u for the scheme
    // and %f for the file type.
    RegisterTorrent(HKEY_CURRENT_USER, u"Software\\Classes\\",
                    u"\"/opt/Harrow Mere/harrowmere\" \"%1\"");

    const std::string magnet =
        testsupport::ReadFileText(applications + "/harrowmere-magnet.desktop");
    EXPECT_NE(magnet.find("\nName=Harrowmere\n"), std::string::npos) << magnet;
    // The path contains a space, so the program stays quoted, and "%1" became %u.
    EXPECT_NE(magnet.find("\nExec=\"/opt/Harrow Mere/harrowmere\" %u\n"), std::string::npos);
    EXPECT_NE(magnet.find("\nMimeType=x-scheme-handler/magnet;\n"), std::string::npos);
    const std::string file =
        testsupport::ReadFileText(applications + "/harrowmere-harrowmerefile.desktop");
    EXPECT_NE(file.find("\nExec=\"/opt/Harrow Mere/harrowmere\" %f\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\nMimeType=application/x-bittorrent;\n"), std::string::npos);
    const std::string defaults = testsupport::ReadFileText(list);
    EXPECT_NE(defaults.find("text/html=firefox.desktop;"), std::string::npos);
    EXPECT_NE(defaults.find("x-scheme-handler/magnet=harrowmere-magnet.desktop;"),
              std::string::npos);
    EXPECT_NE(defaults.find("application/x-bittorrent=harrowmere-harrowmerefile.desktop;"),
              std::string::npos);

    // Emptying the magnet key withdraws its entry and its default only.
    HKEY magnetKey = Key(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    // Deleting the whole tree from the opened key is what unregisters magnet here.
    EXPECT_EQ(RegDeleteTreeW(magnetKey, nullptr), ERROR_SUCCESS);
    RegCloseKey(magnetKey);
    EXPECT_FALSE(std::filesystem::exists(applications + "/harrowmere-magnet.desktop"));
    EXPECT_TRUE(std::filesystem::exists(applications + "/harrowmere-harrowmerefile.desktop"));
    EXPECT_EQ(testsupport::ReadFileText(list).find("x-scheme-handler/magnet"), std::string::npos);

    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Classes\\HarrowmereFile"),
              ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(applications + "/harrowmere-harrowmerefile.desktop"));
    // With both classes gone, the list is once more exactly what the user wrote.
    EXPECT_EQ(testsupport::ReadFileText(list),
              "[Default Applications]\ntext/html=firefox.desktop;\n");
}

// The entry shows the program's icon: the image installed with the program is put into the
// icon theme under the entry's name, and goes with the entry.
TEST_F(DesktopAssociationsTest, EntryShowsTheProgramsIconInstalledInTheIconTheme) {
    const std::string app = (home.Path() / "app").string();
    std::filesystem::create_directories(app + "/resources");
    // An empty program file, so the path the command and the icon value name exists.
    std::ofstream(app + "/harrowmere") << "";
    // A PNG header of a 48 x 48 image.
    const std::string image = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                              std::string("\0\0\0\x30\0\0\0\x30\x08\x06\0\0\0", 13);
    std::ofstream(app + "/resources/icon_1.png", std::ios::binary) << image;
    // The icon value names the program with index 1, which the test pairs with
    // resources/icon_1.png beside it. It is set before the command is registered.
    HKEY icon = Key(HKEY_CURRENT_USER, u"Software\\Classes\\magnet\\DefaultIcon");
    Set(icon, u"", Utf8ToUtf16(app + "/harrowmere,1"));
    RegCloseKey(icon);
    RegisterMagnet(HKEY_CURRENT_USER, u"Software\\Classes\\",
                   Utf8ToUtf16("\"" + app + "/harrowmere\" \"%1\""));

    const std::string entry = (home.DataHome() / "applications/harrowmere-magnet.desktop").string();
    EXPECT_NE(testsupport::ReadFileText(entry).find("\nIcon=harrowmere-magnet\n"),
              std::string::npos)
        << testsupport::ReadFileText(entry);
    // Expected under the entry's name in the 48x48 folder, matching the size the header comment
    // gives, with its bytes unchanged.
    const std::string installed =
        (home.DataHome() / "icons/hicolor/48x48/apps/harrowmere-magnet.png").string();
    EXPECT_EQ(testsupport::ReadFileText(installed), image);

    HKEY magnet = Key(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    EXPECT_EQ(RegDeleteTreeW(magnet, nullptr), ERROR_SUCCESS);
    RegCloseKey(magnet);
    // Deleting the scheme takes away both the entry and the icon it installed.
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(std::filesystem::exists(installed));
}

TEST_F(DesktopAssociationsTest, MachineRegistrationUsesTheSystemFolders) {
    // With an empty prefix the key goes straight under HKEY_CLASSES_ROOT, which makes this a
    // machine-wide registration.
    RegisterMagnet(HKEY_CLASSES_ROOT, u"", u"\"/usr/bin/harrowmere\" \"%1\"");
    const std::string entry =
        (home.SystemRoot() / "usr/local/share/applications/harrowmere-magnet.desktop").string();
    // No space or reserved character in the path, so Exec is unquoted.
    EXPECT_NE(testsupport::ReadFileText(entry).find("\nExec=/usr/bin/harrowmere %u\n"),
              std::string::npos);
    EXPECT_NE(testsupport::ReadFileText(home.SystemRoot() / "etc/xdg/mimeapps.list")
                  .find("x-scheme-handler/magnet=harrowmere-magnet.desktop;"),
              std::string::npos);
    // Nothing lands in the user's folders.
    EXPECT_FALSE(std::filesystem::exists(home.DataHome() / "applications"));
    EXPECT_FALSE(std::filesystem::exists(home.ConfigHome() / "mimeapps.list"));

    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"magnet"), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // No "magnet" is left anywhere in the system list.
    EXPECT_EQ(testsupport::ReadFileText(home.SystemRoot() / "etc/xdg/mimeapps.list").find("magnet"),
              std::string::npos);
}

TEST_F(DesktopAssociationsTest, ForeignEntriesAreNeverTouched) {
    const std::string applications = (home.DataHome() / "applications").string();
    std::filesystem::create_directories(applications);
    {
        // An entry with our file name that exists before registering and was not written by the
        // code under test.
        std::ofstream foreign(applications + "/harrowmere-magnet.desktop");
        foreign << "[Desktop Entry]\nType=Application\nName=Packaged\nExec=harrowmere %u\n";
    }
    // A class that has nothing to do with any handler; writing it must leave the foreign entry
    // alone.
    HKEY key = Key(HKEY_CURRENT_USER, u"Software\\Classes\\Unrelated");
    Set(key, u"", u"x");
    RegCloseKey(key);
    EXPECT_NE(testsupport::ReadFileText(applications + "/harrowmere-magnet.desktop")
                  .find("Name=Packaged"),
              std::string::npos);

    // Not even when a registered class wants an entry of the same name: the
    // foreign one stays as it is and is not made anyone's default.
    RegisterMagnet(HKEY_CURRENT_USER, u"Software\\Classes\\", u"\"/usr/bin/harrowmere\" \"%1\"");
    EXPECT_EQ(testsupport::ReadFileText(applications + "/harrowmere-magnet.desktop"),
              "[Desktop Entry]\nType=Application\nName=Packaged\nExec=harrowmere %u\n");
    EXPECT_EQ(testsupport::ReadFileText(home.ConfigHome() / "mimeapps.list")
                  .find("harrowmere-magnet.desktop"),
              std::string::npos);
    HKEY magnet = Key(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    EXPECT_EQ(RegDeleteTreeW(magnet, nullptr), ERROR_SUCCESS);
    RegCloseKey(magnet);
    // Unregistering does not delete an entry it did not write.
    EXPECT_TRUE(std::filesystem::exists(applications + "/harrowmere-magnet.desktop"));
}

TEST_F(DesktopAssociationsTest, LinkedDefaultListIsUpdatedWhereItLives) {
    // Many users keep their configuration elsewhere and link it in.
    const std::string kept = (home.Path() / "dotfiles/mimeapps.list").string();
    std::filesystem::create_directories(home.Path() / "dotfiles");
    std::filesystem::create_directories(home.ConfigHome());
    std::ofstream(kept) << "[Default Applications]\ntext/html=firefox.desktop;\n";
    // ConfigHome's list is a link to the file kept under dotfiles.
    std::filesystem::create_symlink(kept, (home.ConfigHome() / "mimeapps.list").string());

    RegisterMagnet(HKEY_CURRENT_USER, u"Software\\Classes\\", u"\"/usr/bin/harrowmere\" \"%1\"");
    // Still a link afterwards: the change went to the target rather than replacing the link with a
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(home.ConfigHome() / "mimeapps.list"));
    EXPECT_NE(
        testsupport::ReadFileText(kept).find("x-scheme-handler/magnet=harrowmere-magnet.desktop;"),
        std::string::npos);
    EXPECT_NE(testsupport::ReadFileText(kept).find("text/html=firefox.desktop;"),
              std::string::npos);
}

TEST_F(DesktopAssociationsTest, OnlyWellFormedSchemesBecomeHandlers) {
    // The class name carries a newline and "Exec=other;" before "magnet", so copied into an entry
    // or a list it would add a line of its own. No folder may be created.
    RegisterMagnet(HKEY_CURRENT_USER, u"Software\\Classes\\x\nExec=other;",
                   u"\"/usr/bin/harrowmere\" \"%1\"");
    EXPECT_FALSE(std::filesystem::exists(home.DataHome() / "applications"));
    EXPECT_FALSE(std::filesystem::exists(home.ConfigHome() / "mimeapps.list"));
}

// A list kept elsewhere and linked in, with line breaks of its own: registering and
// unregistering changes it where it lives, keeps the link, and gives it back byte for byte.
TEST_F(DesktopAssociationsTest, LinkedListComesBackByteForByte) {
    const std::filesystem::path kept = home.Path() / "dotfiles/mimeapps.list";
    const std::filesystem::path link = home.ConfigHome() / "mimeapps.list";
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::create_directories(home.ConfigHome());
    // CRLF breaks, a comment and the group twice, with magnet already named in the second group.
    const std::string text = "# kept in my dotfiles\r\n[Default Applications]\r\n"
                             "text/html=firefox.desktop;\r\n\r\n[Default Applications]\r\n"
                             "x-scheme-handler/magnet=other.desktop;\r\n";
    // Written in binary mode so the CRLF bytes land as given.
    std::ofstream(kept, std::ios::binary) << text;
    std::filesystem::create_symlink(kept, link);

    RegisterMagnet(HKEY_CURRENT_USER, u"Software\\Classes\\", u"\"/usr/bin/harrowmere\" \"%1\"");
    RegisterTorrent(HKEY_CURRENT_USER, u"Software\\Classes\\", u"\"/usr/bin/harrowmere\" \"%1\"");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string installed = testsupport::ReadFileText(kept);
    // Our entry goes in front of other.desktop in the group that named magnet, and its line ends
    // in CRLF like its neighbours.
    EXPECT_NE(
        installed.find("x-scheme-handler/magnet=harrowmere-magnet.desktop;other.desktop;\r\n"),
        std::string::npos)
        << installed;

    HKEY magnet = Key(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    EXPECT_EQ(RegDeleteTreeW(magnet, nullptr), ERROR_SUCCESS);
    RegCloseKey(magnet);
    HKEY fileClass = Key(HKEY_CURRENT_USER, u"Software\\Classes\\HarrowmereFile");
    EXPECT_EQ(RegDeleteTreeW(fileClass, nullptr), ERROR_SUCCESS);
    RegCloseKey(fileClass);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Once both classes are unregistered, the linked file holds exactly its old bytes.
    EXPECT_EQ(testsupport::ReadFileText(kept), text);
}

// A change the desktop cannot be told of fails: the default list is a folder, or the entries'
// folder cannot be written. Nothing of the user's is replaced.
TEST_F(DesktopAssociationsTest, ChangeWhoseDesktopFilesCannotBeWrittenFails) {
    // A folder stands where the list should be, so the list cannot be written.
    std::filesystem::create_directories(home.ConfigHome() / "mimeapps.list");
    HKEY magnet = Key(HKEY_CURRENT_USER, u"Software\\Classes\\magnet");
    EXPECT_EQ(
        RegSetValueExW(magnet, u"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2),
        ERROR_SUCCESS); // not a handler yet: nothing for the desktop
    HKEY command = Key(magnet, u"shell\\open\\command");
    const std::u16string text = u"\"/usr/bin/harrowmere\" \"%1\"";
    // Writing the command is what makes magnet a handler; with the list unwritable, the write is
    // expected to be refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(RegSetValueExW(command, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    // The user's folder is still there, not replaced.
    EXPECT_TRUE(std::filesystem::is_directory(home.ConfigHome() / "mimeapps.list"));
    RegCloseKey(command);
    RegCloseKey(magnet);
}

} // namespace
