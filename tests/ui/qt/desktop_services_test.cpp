// Desktop services without a bus: message boxes and file dialogs as Qt
// dialogs, the notification-area icon, the title-bar wish, the file manager
// fallback, the light-theme answer and the UI loop inside Qt's event loop.
#include "qt/desktop.h"
#include "qt/tray_backend.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include "win32/dialogs.h"
#include "win32/dwm.h"
#include "win32/message_loop.h"
#include "win32/registry.h"
#include "win32/shell_open.h"
#include "win32/tray.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/window.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Callback message for every tray icon these tests add. RecordingProcedure logs any message at or
// above WM_USER, so tray clicks reaching the window land in g_received with this id.
constexpr win32::UINT kTrayMessage = win32::WM_USER + 300;

// One logged message with both parameters. For tray callbacks, wParam holds the icon's uID and
// lParam holds the mouse message.
struct Received {
    win32::UINT message;
    win32::WPARAM wParam;
    win32::LPARAM lParam;
};
// Shared by every test that uses RecordingProcedure. The fixture's SetUp clears it, so size checks
// such as 2u only count messages from the running test.
std::vector<Received> g_received;

// Logs only application-range messages, so creation and other system messages never enter the log.
// It then hands every message to the default procedure, so windows still behave normally.
win32::LRESULT RecordingProcedure(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                  win32::LPARAM lParam) {
    if (message >= win32::WM_USER)
        g_received.push_back({message, wParam, lParam});
    return win32::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Adds the tray icon 1 of a window with the callback message.
win32::NOTIFYICONDATAW AddTrayIcon(win32::HWND hwnd, win32::BOOL expected = win32::TRUE) {
    win32::NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = win32::NIF_MESSAGE | win32::NIF_ICON | win32::NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.dwInfoFlags = win32::NIIF_USER | win32::NIIF_LARGE_ICON;
    // This check is non-fatal and the filled structure is returned either way. Callers can expect
    // FALSE on failure and still reuse nid for NIM_SETVERSION or NIM_DELETE.
    EXPECT_EQ(win32::Shell_NotifyIconW(win32::NIM_ADD, &nid), expected);
    return nid;
}

// Each test gets a Qt application before any session or widget is built, and starts with an empty
// message log.
class DesktopServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureApplication();
        g_received.clear();
    }
    // A member, so it is built before SetUp and lives until the test object is destroyed.
    testsupport::PrivateDesktopFolders folders_;
};

// Clicks the button with `text` in the next message box that opens.
void AnswerNextMessageBox(const QString& text, QString* defaultText = nullptr) {
    // Must be registered before the call that opens the box. That call is modal and does not
    // return until a button closes the box.
    testsupport::OnNextModal("QMessageBox", [text, defaultText](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Qt marks mnemonics with '&', so it is stripped from both texts before comparing. For
        // example, "&No" becomes "No" and matches the expected text.
        if (defaultText && box->defaultButton())
            *defaultText = box->defaultButton()->text().remove(QLatin1Char('&'));
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove(QLatin1Char('&')) == text) {
                button->click();
                return;
            }
        // No matching button fails the test and rejects the box, so the blocked MessageBoxW call
        // returns instead of hanging.
        ADD_FAILURE() << "no button " << text.toStdString();
        box->reject();
    });
}

// MB_DEFBUTTON2 with MB_YESNO must make the second button, "No", the Qt default. Clicking "Yes"
// must still return IDYES.
TEST_F(DesktopServicesTest, MessageBoxKeepsTheWindowsButtonsAndDefault) {
    qt::DesktopSession session;
    QString defaultText;
    AnswerNextMessageBox(QStringLiteral("Yes"), &defaultText);
    EXPECT_EQ(win32::MessageBoxW(nullptr, u"Remove the torrent?", u"Harrowmere",
                                 win32::MB_YESNO | win32::MB_DEFBUTTON2 | win32::MB_ICONQUESTION),
              win32::IDYES);
    EXPECT_EQ(defaultText, QStringLiteral("No"));

    AnswerNextMessageBox(QStringLiteral("OK"));
    EXPECT_EQ(win32::MessageBoxW(nullptr, u"Done", u"Harrowmere", win32::MB_OK), win32::IDOK);
}

// The worker blocks in MessageBoxW while the test thread pumps Qt events, which is where the box
// must appear and be answered. answer stays 0 until the call returns.
TEST_F(DesktopServicesTest, MessageBoxFromAnotherThreadOpensOnTheGuiThread) {
    qt::DesktopSession session;
    AnswerNextMessageBox(QStringLiteral("No"));
    std::atomic<int> answer{0};
    std::thread worker(
        [&] { answer = win32::MessageBoxW(nullptr, u"Question", u"Harrowmere", win32::MB_YESNO); });
    EXPECT_TRUE(testsupport::PumpUntil([&] { return answer != 0; }));
    // Joined only after the answer arrives, so the worker has finished before answer and the
    // lambda's captures go out of scope.
    worker.join();
    EXPECT_EQ(answer, win32::IDNO);
}

// Three files exist but the dialog selects two, so the test also checks that exactly the chosen
// names are returned.
TEST_F(DesktopServicesTest, OpenDialogReturnsEveryChosenTorrentInTheWindowsBufferFormat) {
    qt::DesktopSession session;
    testsupport::SandboxFolder folder;
    for (const char* name : {"a.torrent", "b.torrent", "c.txt"})
        std::ofstream(folder.Path().string() + "/" + name) << "x";
    testsupport::OnNextModal("QFileDialog", [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(QString::fromStdString(folder.Path().string()));
        // Several quoted names in one selectFile string select them all, which the ExistingFiles
        // mode allows.
        dialog->selectFile(QStringLiteral("\"a.torrent\" \"b.torrent\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The buffer is large and zero-filled, so the list of names is followed by zeros.
    std::vector<char16_t> buffer(10000, 0);
    win32::OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = u"*.torrent\0*.torrent\0";
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<win32::DWORD>(buffer.size());
    ofn.Flags = 0x81A00;
    ASSERT_EQ(win32::GetOpenFileNameW(&ofn), win32::TRUE);
    const std::u16string folderText = folder.Path().u16string();
    // Expected layout is folder, NUL, then each name, NUL. For a folder "/tmp/x", the buffer reads
    // "/tmp/x\0a.torrent\0b.torrent\0", nFileOffset is 7, and buffer[6] is the NUL checked next.
    EXPECT_EQ(std::u16string(buffer.data()), folderText);
    EXPECT_EQ(buffer[ofn.nFileOffset - 1], u'\0');
    const char16_t* first = buffer.data() + ofn.nFileOffset;
    // The second name starts one character past the first name's terminating NUL.
    const char16_t* second = first + std::char_traits<char16_t>::length(first) + 1;
    EXPECT_EQ(std::u16string(first), u"a.torrent");
    EXPECT_EQ(std::u16string(second), u"b.torrent");
}

// Rejecting the dialog must give an empty optional. The dialog's directory is read before
// rejecting, to check that it opened at initialSelection.
TEST_F(DesktopServicesTest, CancelledFolderBrowserLeavesNothingChosen) {
    qt::DesktopSession session;
    testsupport::SandboxFolder folder;
    QString opened;
    testsupport::OnNextModal("QFileDialog", [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    win32::FolderBrowseRequest request;
    request.title = u"Pick a Torrent directory:";
    request.initialSelection = folder.Path().u16string();
    EXPECT_FALSE(win32::CurrentDialogBackend()->ShowFolderBrowser(request).has_value());
    EXPECT_EQ(opened, QString::fromStdString(folder.Path().string()));
}

TEST_F(DesktopServicesTest, TrayDoubleClickReachesTheWindowAsItsCallbackMessage) {
    qt::DesktopSession session(qt::DesktopOptions{.requireDesktopTray = false});
    const win32::HWND hwnd = win32::CreateNativeWindow(&RecordingProcedure);
    auto nid = AddTrayIcon(hwnd);
    nid.uVersion = win32::NOTIFYICON_VERSION;
    EXPECT_EQ(win32::Shell_NotifyIconW(win32::NIM_SETVERSION, &nid), win32::TRUE);
    // A second add for the same window and uID 1 fails, so icons are keyed by window and id.
    EXPECT_EQ(win32::Shell_NotifyIconW(win32::NIM_ADD, &nid), win32::FALSE); // already there
    EXPECT_TRUE(win32::HasTrayIcon(hwnd));

    QSystemTrayIcon* icon = session.Tray().IconFor(hwnd, 1);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->icon().isNull());
    // Each activation becomes the callback message: wParam is the uID and lParam is the mouse
    // message. A double-click gives WM_LBUTTONDBLCLK and a context request gives WM_RBUTTONUP.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::Context);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, kTrayMessage);
    EXPECT_EQ(g_received[0].wParam, 1u);
    EXPECT_EQ(g_received[0].lParam, static_cast<win32::LPARAM>(win32::WM_LBUTTONDBLCLK));
    EXPECT_EQ(g_received[1].lParam, static_cast<win32::LPARAM>(win32::WM_RBUTTONUP));

    EXPECT_EQ(win32::Shell_NotifyIconW(win32::NIM_DELETE, &nid), win32::TRUE);
    EXPECT_FALSE(win32::HasTrayIcon(hwnd));
    EXPECT_EQ(session.Tray().IconFor(hwnd, 1), nullptr);
    // After the first delete removes the icon, a second delete of the same icon fails.
    EXPECT_EQ(win32::Shell_NotifyIconW(win32::NIM_DELETE, &nid), win32::FALSE);
    win32::DestroyWindow(hwnd);
}

// A tray item without a tip of its own shows the program's name as its tooltip; the program's
// windows belong to its desktop entry.
TEST_F(DesktopServicesTest, ATrayIconIsTippedWithTheProgramsName) {
    qt::DesktopSession session(qt::DesktopOptions{.requireDesktopTray = false});
    const win32::HWND hwnd = win32::CreateNativeWindow(&RecordingProcedure);
    auto nid = AddTrayIcon(hwnd);
    QSystemTrayIcon* icon = session.Tray().IconFor(hwnd, 1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Harrowmere"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("harrowmere"));
    win32::Shell_NotifyIconW(win32::NIM_DELETE, &nid);
    win32::DestroyWindow(hwnd);
}

// A StatusNotifier host reports a click on the icon as the item's activation (Trigger) and has
// no double-click: its activation is the icon's default action, a double-click elsewhere.
TEST(TrayActivation, StandsForTheMouseMessageOfItsTray) {
    using qt::TrayKind;
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        TrayKind tray;
        win32::UINT message;
    };
    // On XEmbed a Trigger is a plain left button up. On StatusNotifier the same Trigger becomes a
    // double-click message, and Unknown gives 0, meaning no message.
    const Case cases[] = {
        {QSystemTrayIcon::Trigger, TrayKind::XEmbed, win32::WM_LBUTTONUP},
        {QSystemTrayIcon::Trigger, TrayKind::StatusNotifier, win32::WM_LBUTTONDBLCLK},
        {QSystemTrayIcon::DoubleClick, TrayKind::XEmbed, win32::WM_LBUTTONDBLCLK},
        {QSystemTrayIcon::DoubleClick, TrayKind::StatusNotifier, win32::WM_LBUTTONDBLCLK},
        {QSystemTrayIcon::Context, TrayKind::StatusNotifier, win32::WM_RBUTTONUP},
        {QSystemTrayIcon::Unknown, TrayKind::XEmbed, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qt::MouseMessageOf(c.reason, c.tray), c.message)
            << "reason " << c.reason << ", tray " << static_cast<int>(c.tray);
}

// On a desktop without a notification area, adding the icon must fail. Hiding then only minimises
// the widget, so the window stays visible in the task list.
TEST_F(DesktopServicesTest, WithoutANotificationAreaHidingMinimisesTheWindow) {
    // The offscreen platform has no notification area.
    qt::DesktopSession session;
    auto window = rt::make_self<xaml::Window>();
    window->Activate();
    QWidget* widget = session.Presenter().WindowWidgetOf(*window);
    ASSERT_NE(widget, nullptr);
    const win32::HWND hwnd = window->WindowHandle();

    // The returned structure is not needed, because no icon was added and nothing needs deleting.
    AddTrayIcon(hwnd, win32::FALSE);
    win32::ShowWindow(hwnd, win32::SW_HIDE);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isMinimized());

    // SW_SHOW must restore the minimised widget, not just keep it visible.
    win32::ShowWindow(hwnd, win32::SW_SHOW);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_FALSE(widget->isMinimized());
}

// With an icon in place, SW_HIDE really hides the widget. The icon is deleted before SW_SHOW, and
// the widget must come back without it.
TEST_F(DesktopServicesTest, WithATrayIconHidingHidesTheWindowUntilTheIconIsDoubleClicked) {
    qt::DesktopSession session(qt::DesktopOptions{.requireDesktopTray = false});
    auto window = rt::make_self<xaml::Window>();
    window->Activate();
    QWidget* widget = session.Presenter().WindowWidgetOf(*window);
    const win32::HWND hwnd = window->WindowHandle();
    auto nid = AddTrayIcon(hwnd);
    win32::ShowWindow(hwnd, win32::SW_HIDE);
    EXPECT_FALSE(widget->isVisible());
    win32::Shell_NotifyIconW(win32::NIM_DELETE, &nid);
    win32::ShowWindow(hwnd, win32::SW_SHOW);
    EXPECT_TRUE(widget->isVisible());
}

// The test expects these checks: the wish is accepted only for the attribute used here, with a
// full BOOL-sized value and a non-null pointer. A one-byte size, another attribute or a null
// pointer each give E_INVALIDARG. After DestroyWindow the handle is refused.
TEST_F(DesktopServicesTest, DarkTitleBarWishIsCheckedAndRecorded) {
    qt::DesktopSession session;
    const win32::HWND hwnd = win32::CreateNativeWindow(nullptr);
    const win32::BOOL yes = win32::TRUE;
    const win32::BOOL no = win32::FALSE;
    EXPECT_EQ(win32::DwmSetWindowAttribute(hwnd, 20, &yes, sizeof yes), win32::S_OK);
    EXPECT_TRUE(win32::UsesDarkTitleBar(hwnd));
    EXPECT_EQ(win32::DwmSetWindowAttribute(hwnd, 20, &no, sizeof no), win32::S_OK);
    EXPECT_FALSE(win32::UsesDarkTitleBar(hwnd));
    EXPECT_EQ(win32::DwmSetWindowAttribute(hwnd, 20, &yes, 1), win32::E_INVALIDARG);
    EXPECT_EQ(win32::DwmSetWindowAttribute(hwnd, 19, &yes, sizeof yes), win32::E_INVALIDARG);
    EXPECT_EQ(win32::DwmSetWindowAttribute(hwnd, 20, nullptr, sizeof yes), win32::E_INVALIDARG);
    win32::DestroyWindow(hwnd);
    EXPECT_NE(win32::DwmSetWindowAttribute(hwnd, 20, &yes, sizeof yes), win32::S_OK);
}

TEST_F(DesktopServicesTest, RevealWithoutFileManagerServiceOpensTheParentFolder) {
    testsupport::SandboxFolder folder;
    const std::string record = folder.Path().string() + "/opened.txt";
    const std::string opener = folder.Path().string() + "/opener.sh";
    // The opener script writes each argument on its own line into record, so the first line shows
    // exactly what the fallback passed.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << "'\n";
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
    // The item's name begins with a dash and holds a space. The recorded line must still be one
    // whole URL of the parent folder.
    const std::string item = folder.Path().string() + "/-rf x";
    std::ofstream(item) << "x";
    win32::SetFolderOpenerForTesting(opener);
    // A revealer that always fails forces the path where the parent folder is opened instead.
    win32::SetFileManagerRevealer([](const std::string&) { return false; });

    const std::u16string parameters =
        u"/select,\"" + std::u16string(item.begin(), item.end()) + u"\"";
    // ShellExecuteW reports success as a value above 32.
    EXPECT_GT(reinterpret_cast<win32::INT_PTR>(win32::ShellExecuteW(
                  nullptr, u"open", u"explorer.exe", parameters.c_str(), nullptr, 3)),
              32);
    // The opener runs outside the call, so events are pumped until the record holds a non-empty
    // line.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        std::ifstream in(record);
        std::string line;
        return static_cast<bool>(std::getline(in, line)) && !line.empty();
    }));
    std::ifstream in(record);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "file://" + folder.Path().string());

    const std::u16string missing =
        u"/select,\"" + std::u16string(item.begin(), item.end()) + u"-gone\"";
    // When the selected item does not exist, the call returns SE_ERR_FNF instead of opening
    // anything.
    EXPECT_EQ(reinterpret_cast<win32::INT_PTR>(win32::ShellExecuteW(
                  nullptr, u"open", u"explorer.exe", missing.c_str(), nullptr, 3)),
              win32::SE_ERR_FNF);
    // Programs other than the file manager are not launched and give SE_ERR_NOASSOC.
    EXPECT_EQ(reinterpret_cast<win32::INT_PTR>(
                  win32::ShellExecuteW(nullptr, u"open", u"/bin/sh", u"-c true", nullptr, 3)),
              win32::SE_ERR_NOASSOC);
    // Both hooks are reset so later tests see the default revealer and opener.
    win32::SetFileManagerRevealer(nullptr);
    win32::SetFolderOpenerForTesting("");
}

TEST_F(DesktopServicesTest, LightThemeValueFollowsTheDesktopColourScheme) {
    qt::DesktopSession session;
    // With the bus address removed, the answer depends only on GTK_THEME in these cases.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A ":dark" theme gives 0 and ":light" gives 1. A theme with no variant gives
    // ERROR_FILE_NOT_FOUND, and value is only compared on success.
    const struct {
        const char* gtkTheme;
        win32::LSTATUS status;
        win32::DWORD light;
    } cases[] = {{"Adwaita:dark", win32::ERROR_SUCCESS, 0},
                 {"Adwaita:light", win32::ERROR_SUCCESS, 1},
                 {"Adwaita", win32::ERROR_FILE_NOT_FOUND, 0}};
    for (const auto& c : cases) {
        setenv("GTK_THEME", c.gtkTheme, 1);
        win32::DWORD value = 0;
        win32::DWORD size = sizeof value;
        const auto status = win32::RegGetValueW(
            win32::HKEY_CURRENT_USER,
            u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            u"AppsUseLightTheme", win32::RRF_RT_REG_DWORD, nullptr, &value, &size);
        EXPECT_EQ(status, c.status) << c.gtkTheme;
        if (status == win32::ERROR_SUCCESS) {
            EXPECT_EQ(value, c.light) << c.gtkTheme;
        }
    }
    unsetenv("GTK_THEME");
}

TEST_F(DesktopServicesTest, DispatcherWorkAndSentMessagesRunInsideQtsLoop) {
    qt::DesktopSession session;
    auto queue = xaml::DispatcherQueue::GetForCurrentThread();
    const auto guiThread = std::this_thread::get_id();
    const win32::HWND hwnd = win32::CreateNativeWindow(&RecordingProcedure);
    std::vector<int> order;
    std::atomic<bool> sent{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            queue->TryEnqueue(rt::DispatcherQueueHandler([&, i] {
                EXPECT_EQ(std::this_thread::get_id(), guiThread);
                order.push_back(i);
            }));
        // SendMessageW blocks the worker until the GUI thread delivers it, so sent turns true only
        // after the message has been logged.
        win32::SendMessageW(hwnd, win32::WM_USER + 0x131, 7, 9);
        sent = true;
    });
    // Only Qt's own event handling runs here: the wake hook schedules the pumps.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits at most 50 ms per round for new Qt events. The 20-second deadline stops a stuck
    // wake-up from hanging the run.
    while (!(sent.load() && order.size() == 3) && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // Only the sent message is at or above WM_USER, so exactly one entry is expected, carrying
    // wParam 7.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].wParam, 7u);
    win32::DestroyWindow(hwnd);
}

TEST_F(DesktopServicesTest, ApplicationExitEndsQtsLoop) {
    qt::DesktopSession session;
    auto queue = xaml::DispatcherQueue::GetForCurrentThread();
    bool ran = false;
    // The handler runs inside exec below. Its PostQuitMessage(3) must end Qt's loop with exit code
    // 3.
    queue->TryEnqueue(rt::DispatcherQueueHandler([&] {
        ran = true;
        win32::PostQuitMessage(3);
    }));
    // A safety net: should the request never reach Qt's loop, end it after a while.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(-1); });
    // Returns -1 if the timer fired first, which means the quit request never reached the loop.
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_TRUE(ran);
}

} // namespace
