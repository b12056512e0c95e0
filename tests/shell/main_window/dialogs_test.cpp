// The window's dialogs on its own markup: the magnet-link dialog adds what is typed, the port
// dialog reads its text as a number (7008 for none or for no TCP port) and maps the port again,
// About shows its three lines, a dialog already open stays as it is when another is asked for,
// the notice before hiding to the notification area asks until it is accepted, the file-open
// command adds one or several chosen files, and the folder button stores the chosen folder.
#include "shell/support/window_fixture.h"

#include "core/database.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/upnp.h"
#include "shell/window_host.h"
#include "win32/dialog_script.h"
#include "win32/window.h"
#include "xaml/content_dialog.h"
#include "xaml/info_bar.h"
#include "xaml/text_controls.h"

#include <filesystem>
#include <queue>
#include <string>
#include <vector>

namespace windowtest {
namespace {

using namespace shelltest;

std::string StoredSetting(const char* key) {
    StringPair value = Setting(key, "<none>", /*write=*/false);
    return ToUtf8(value);
}

// The stored paths or links of TORRENTS, in row order.
std::vector<std::string> StoredTorrents(const char* column) {
    std::vector<std::string> values;
    // SELECT * lets the caller read any column by name from each row, and ORDER BY ID gives
    // insertion order.
    Statement select(g_database, "SELECT * FROM TORRENTS ORDER BY ID");
    Row row;
    while (NextRow(select, row))
        values.push_back(row[column]);
    return values;
}

// UPnP is turned off, so the port dialog drops mappings without creating new ones. The destructor
// resets every global these tests touch: the open dialog, the tray notice flag and icon, the main
// handle, the port mapping and the queued requests. This keeps state from reaching the next test.
class Dialogs : public MainWindowTest {
  protected:
    Dialogs() {
        Setting(SETTING_UPNPNAT, "0", /*write=*/true);
        Show();
    }
    ~Dialogs() override {
        // A dialog left open would block later ones, because an open dialog stays as it is when
        // another is asked for.
        if (const auto open = xaml::ContentDialog::OpenDialog())
            open->Hide();
        g_trayNoticeShown.Get() = false;
        g_tray.Get().reset();
        g_mainHwnd = nullptr;
        g_portMapping.Get().reset();
        g_requests.LockWrite([](std::queue<TREQUEST>& queue) { queue = {}; });
    }
    rt::com_ptr<xaml::ContentDialog> OpenDialog() { return xaml::ContentDialog::OpenDialog(); }
    // Compares the identity of the single open dialog with the one given. When no dialog is open,
    // the result is false.
    bool IsOpen(const rt::com_ptr<xaml::ContentDialog>& dialog) {
        return rt::same_object(OpenDialog(), dialog);
    }
    std::size_t QueuedRequests() {
        std::size_t count = 0;
        // The queue is counted under its read lock because it is shared through g_requests.
        g_requests.LockRead([&](const std::queue<TREQUEST>& queue) { count = queue.size(); });
        return count;
    }
};

TEST_F(Dialogs, TheMagnetDialogOpensEmptyAndAddsWhatIsTyped) {
    const std::string link =
        "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=Typed";
    Choose(u"Magnet");
    // Magnet and port use the same input dialog. Input2 carries its caption and Input3 its text.
    ASSERT_TRUE(IsOpen(window->Input1()));
    EXPECT_EQ(window->Input2()->Message(), u"Magnet Link");
    EXPECT_EQ(window->Input3()->Text(), u"");

    // Cancel adds nothing.
    window->Input3()->Text(rt::hstring(Wide(link)));
    // The secondary button cancels: the dialog closes and nothing is stored, although a link was
    // typed.
    window->Input1()->PressSecondaryButton();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(StoredTorrents("MAGNET").empty());

    Choose(u"Magnet");
    // Reopening clears the text left over from the cancelled attempt.
    EXPECT_EQ(window->Input3()->Text(), u"") << "empty every time";
    window->Input3()->Text(rt::hstring(Wide(link)));
    window->Input1()->PressPrimaryButton();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_EQ(StoredTorrents("MAGNET"), std::vector<std::string>{link});
    ASSERT_EQ(g_session->get_torrents().size(), 1u);
    // The link is added to the session as well. The torrent's name there comes from the link's dn
    // parameter.
    EXPECT_EQ(g_session->get_torrents()[0].status().name, "Typed");
}

TEST_F(Dialogs, ThePortDialogStoresTheTypedPortOr7008) {
    // Each typed text paired with the port it stores. A leading number is read past spaces and a
    // plus sign and stops at the first non-digit, so " 6881x" gives 6881. Zero, negatives, text
    // with no number, empty text and anything above 65535 give 7008.
    const struct {
        const char16_t* typed;
        const char* stored;
    } cases[] = {
        {u"abc", "7008"},
        {u"0", "7008"},
        {u"-5", "7008"},
        {u" 6881x", "6881"},
        {u"+6882", "6882"},
        {u"", "7008"},
        {u"65535", "65535"},
        {u"1", "1"},
        // Numbers no socket can have are treated as text that is no port.
        {u"65536", "7008"},
        {u"70000", "7008"},
        {u"99999999999", "7008"},
    };
    // Each case opens with the port the previous case stored. The first case sees 7008 because
    // nothing is stored yet.
    std::string shown = "7008";
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::to_utf8(c.typed));
        // A mapping of the old port goes, and none replaces it while UPnP is off.
        g_portMapping.Get() = std::make_shared<UPNP>(1234, u"", nullptr);
        const std::weak_ptr<UPNP> old = g_portMapping.Get();
        window->TCPPortButton()->PerformClick();
        ASSERT_TRUE(IsOpen(window->Input1()));
        EXPECT_EQ(window->Input2()->Message(), u"TCP Port");
        EXPECT_EQ(rt::to_utf8(window->Input3()->Text()), shown) << "opens with the stored port";
        window->Input3()->Text(c.typed);
        window->Input1()->PressPrimaryButton();
        EXPECT_EQ(StoredSetting(SETTING_TCPPORT), c.stored);
        EXPECT_EQ(rt::to_utf8(window->TCPPortButton()->ContentText()), c.stored);
        EXPECT_TRUE(old.expired());
        EXPECT_EQ(g_portMapping.Get(), nullptr);
        shown = c.stored;
    }
}

// About is an info dialog with a title and three lines joined by CRLF. OK closes it and stores no
// torrent.
TEST_F(Dialogs, AboutShowsTheProductItsMakersAndTheirAddress) {
    Choose(u"About");
    ASSERT_TRUE(IsOpen(window->Info1()));
    EXPECT_EQ(window->Info2()->Title(), u"About");
    const std::string text = rt::to_utf8(window->Info3()->Text());
    EXPECT_EQ(text, "Harrowmere\r\n"
                    "Copyright \u00A9 2026 the Harrowmere developers\r\n"
                    "https://harrowmere.example");
    window->Info1()->PressPrimaryButton();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(StoredTorrents("MAGNET").empty());
}

TEST_F(Dialogs, ADialogAlreadyOpenStaysAsItIsWhenAnotherIsAskedFor) {
    // Setting the main handle makes the hide tap below a real request, not one skipped for lack of
    // a handle.
    g_mainHwnd = window->WindowHandle();
    Choose(u"Magnet");
    window->Input3()->Text(u"magnet:?xt=urn:btih:1111111111111111111111111111111111111111");
    // With the magnet dialog open, About, the port button and the hide tap each leave it
    // untouched. Its caption and typed text survive, and the window is not hidden.
    Choose(u"About");
    window->TCPPortButton()->PerformClick();
    window->ButtonHide()->RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
    EXPECT_TRUE(IsOpen(window->Input1()));
    EXPECT_EQ(window->Input2()->Message(), u"Magnet Link");
    EXPECT_EQ(window->Input3()->Text(),
              u"magnet:?xt=urn:btih:1111111111111111111111111111111111111111");
    EXPECT_NE(win32::GetShowCommand(g_mainHwnd), win32::SW_HIDE);
    // OK still does what the open dialog is for.
    window->Input1()->PressPrimaryButton();
    EXPECT_EQ(StoredTorrents("MAGNET").size(), 1u);
    // The port was never stored, because the port dialog never opened.
    EXPECT_EQ(StoredSetting(SETTING_TCPPORT), "<none>");
}

// Hiding first asks with a yes-no dialog. Cancel keeps the window shown and creates no tray icon.
// OK sets the notice flag, creates the icon and hides the window. Once the flag is set, later taps
// hide without asking.
TEST_F(Dialogs, HidingAsksUntilTheNoticeIsAcceptedThenHidesAtOnce) {
    const win32::HWND hwnd = window->WindowHandle();
    g_mainHwnd = hwnd;
    // One tap asks twice: the item's own tap and the navigation view's invoke.
    const auto tap = [&] {
        window->ButtonHide()->RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
    };
    // Although one tap asks twice, only one dialog is open afterwards, because the second request
    // finds the first one open.
    tap();
    ASSERT_TRUE(IsOpen(window->YesNo1()));
    EXPECT_EQ(window->YesNo2()->Title(), u"Harrowmere");
    EXPECT_EQ(window->YesNo3()->Text(),
              u"Harrowmere will minimize to tray. Click the tray icon to restore");
    window->YesNo1()->PressSecondaryButton();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_NE(win32::GetShowCommand(hwnd), win32::SW_HIDE);
    EXPECT_EQ(g_tray.Get(), nullptr);

    tap();
    ASSERT_TRUE(IsOpen(window->YesNo1())) << "asked again after Cancel";
    window->YesNo1()->PressPrimaryButton();
    EXPECT_TRUE(g_trayNoticeShown.Get());
    EXPECT_NE(g_tray.Get(), nullptr);
    EXPECT_EQ(win32::GetShowCommand(hwnd), win32::SW_HIDE);

    // Back on the screen (as a double-click on the icon brings it): the next tap hides at once.
    g_tray.Get().reset();
    win32::ShowWindow(hwnd, win32::SW_SHOW);
    tap();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_NE(g_tray.Get(), nullptr);
    EXPECT_EQ(win32::GetShowCommand(hwnd), win32::SW_HIDE);
}

TEST_F(Dialogs, OpenAddsOneOrSeveralChosenFiles) {
    // Real .torrent files: one that holds no torrent is never stored.
    const std::string in = session.Sub("in").string();
    const std::string many = session.Sub("many").string();
    auto place = [this](const std::string& name, const std::string& path) {
        std::filesystem::copy_file(session.MakeTorrent(name, {{"f.bin", 20000}}).torrentFile, path);
        return path;
    };
    const std::string one = place("one", in + "/one.torrent");
    const std::string a = place("a", many + "/a.torrent");
    // A name with a space checks that chosen paths are stored exactly as returned.
    const std::string bc = place("b c", many + "/b c.torrent");
    const std::string d = place("d", many + "/d.torrent");
    auto script = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scope(script);
    // Three answers are queued: cancel, one file, then three files. Each Open consumes the next
    // answer.
    script->AnswerOpenFile(std::nullopt);
    script->AnswerOpenFile(std::vector<std::u16string>{Wide(one)});
    script->AnswerOpenFile(std::vector<std::u16string>{Wide(a), Wide(bc), Wide(d)});

    Choose(u"Open");
    EXPECT_TRUE(StoredTorrents("FILE").empty()) << "cancelled";
    Choose(u"Open");
    EXPECT_EQ(StoredTorrents("FILE"), std::vector<std::string>{one});
    Choose(u"Open");
    EXPECT_EQ(StoredTorrents("FILE"), (std::vector<std::string>{one, a, bc, d}));
    // One request is queued per stored file: one plus three.
    EXPECT_EQ(QueuedRequests(), 4u);

    const auto requests = script->OpenFileDialogs();
    // The picker was shown three times, the cancelled one included. The first request asks for a
    // single torrent filter and multiple selection, with no title and no starting folder.
    ASSERT_EQ(requests.size(), 3u);
    using Filter = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(requests[0].filters, std::vector<Filter>{Filter(u"*.torrent", u"*.torrent")});
    EXPECT_TRUE(requests[0].allowMultiple);
    EXPECT_EQ(requests[0].flags, 0x81A00u);
    EXPECT_EQ(requests[0].title, u"");
    EXPECT_EQ(requests[0].initialFolder, u"");
}

// The picker opens at the stored folder. A chosen folder is stored and shown on the button. A
// cancel changes neither, and the next picker opens at the folder chosen before.
TEST_F(Dialogs, TheFolderButtonStoresTheChosenFolder) {
    const std::filesystem::path old = session.Sub("old folder");
    const std::filesystem::path chosen = session.Sub("new folder");
    std::filesystem::create_directories(old);
    std::filesystem::create_directories(chosen);
    Setting(SETTING_TORRENTDIR, old.string().c_str(), /*write=*/true);
    // The settings page is shown so the button's text can be compared.
    window->ShowSettingsPage();
    auto script = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scope(script);
    script->AnswerFolderBrowser(Wide(chosen.string()));
    script->AnswerFolderBrowser(std::nullopt);

    window->TorrentDirectoryButton()->PerformClick();
    EXPECT_EQ(StoredSetting(SETTING_TORRENTDIR), chosen.string());
    EXPECT_EQ(rt::to_utf8(window->TorrentDirectoryButton()->ContentText()), chosen.string());

    window->TorrentDirectoryButton()->PerformClick(); // cancelled
    EXPECT_EQ(StoredSetting(SETTING_TORRENTDIR), chosen.string());

    const auto browsers = script->FolderBrowsers();
    ASSERT_EQ(browsers.size(), 2u);
    EXPECT_EQ(browsers[0].title, u"Pick a Torrent directory:");
    EXPECT_EQ(rt::to_utf8(browsers[0].initialSelection), old.string());
    EXPECT_EQ(rt::to_utf8(browsers[1].initialSelection), chosen.string());
}

// A stored path longer than the picker accepts makes it open with an empty starting selection, not
// a shortened path. Cancelling leaves the stored setting unchanged.
TEST_F(Dialogs, AStoredFolderTooLongForThePickerIsNotCutToAnotherOne) {
    // The path is 1201 characters: a slash followed by 1200 letters.
    const std::string stored = "/" + std::string(1200, 'x');
    Setting(SETTING_TORRENTDIR, stored.c_str(), /*write=*/true);
    auto script = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scope(script);
    script->AnswerFolderBrowser(std::nullopt);
    window->TorrentDirectoryButton()->PerformClick();
    ASSERT_EQ(script->FolderBrowsers().size(), 1u);
    EXPECT_EQ(script->FolderBrowsers()[0].initialSelection, u"") << "opens at its default place";
    EXPECT_EQ(StoredSetting(SETTING_TORRENTDIR), stored);
}

} // namespace
} // namespace windowtest
