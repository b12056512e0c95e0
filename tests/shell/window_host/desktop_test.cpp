// The window host on the desktop (Qt offscreen, a private D-Bus session bus with stand-in
// services): hiding to the notification area and the double-click that restores the window,
// toasts of finished torrents (also while hidden, two at once with one registration), and a
// file shown selected in the file manager.
#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/stand_in_services.h"
#include "support/wait.h"

#include "core/alerts.h"
#include "core/core_start.h"
#include "qt/desktop.h"
#include "qt/tray_backend.h"
#include "shell/support/launched_window.h"
#include "shell/window_host.h"
#include "win32/window.h"
#include "xaml/app_notifications.h"
#include "xaml/window.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <optional>
#include <thread>

namespace {

// Counts the registrations that reach the desktop's notification backend.
class CountingBackend final : public xaml::AppNotificationBackend {
  public:
    explicit CountingBackend(std::shared_ptr<xaml::AppNotificationBackend> inner)
        : inner_(std::move(inner)) {}
    bool IsSupported() override { return inner_->IsSupported(); }
    void Register() override {
        ++registrations;
        inner_->Register();
    }
    void Unregister() override { inner_->Unregister(); }
    void Show(const xaml::AppNotification& notification) override { inner_->Show(notification); }

    std::atomic<int> registrations{0};

  private:
    std::shared_ptr<xaml::AppNotificationBackend> inner_;
};

class WindowHostOnDesktop : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureApplication(); }
    void TearDown() override {
        g_tray.Get().reset();
        g_mainHwnd = nullptr;
        g_originalWndProc.Get() = nullptr;
        window_ = nullptr;
        session_.reset();
    }

    // The desktop (with or without a notification area) and a shown window subclassed with
    // MainWndProc, as the launch leaves it.
    void Open(bool desktopHasTray) {
        session_.emplace(qt::DesktopOptions{.requireDesktopTray = !desktopHasTray});
        window_ = rt::make_self<xaml::Window>();
        window_->Activate();
        hwnd_ = window_->WindowHandle();
        shelltest::SubclassAsLaunched(hwnd_);
        widget_ = session_->Presenter().WindowWidgetOf(*window_);
        ASSERT_NE(widget_, nullptr);
    }

    QSystemTrayIcon* Icon() { return session_->Tray().IconFor(hwnd_, 1); }

    testsupport::PrivateDesktopFolders folders_{"hm-host"};
    testsupport::StandInServices bus_;
    std::optional<qt::DesktopSession> session_;
    rt::com_ptr<xaml::Window> window_;
    win32::HWND hwnd_ = nullptr;
    QWidget* widget_ = nullptr;
};

TEST_F(WindowHostOnDesktop, HiddenToTheTrayTheWindowComesBackOnADoubleClickOnly) {
    Open(/*desktopHasTray=*/true);
    MinimizeToTray();
    EXPECT_TRUE(win32::HasTrayIcon(hwnd_));
    ASSERT_NE(Icon(), nullptr);
    EXPECT_EQ(win32::GetShowCommand(hwnd_), win32::SW_HIDE);
    EXPECT_FALSE(widget_->isVisible());

    // A single click and the context click are nothing of the program's own.
    emit Icon()->activated(QSystemTrayIcon::Trigger);
    emit Icon()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(win32::HasTrayIcon(hwnd_));
    EXPECT_FALSE(widget_->isVisible());

    emit Icon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(win32::HasTrayIcon(hwnd_));
    EXPECT_EQ(Icon(), nullptr);
    EXPECT_EQ(g_tray.Get(), nullptr);
    EXPECT_TRUE(widget_->isVisible());
    EXPECT_FALSE(widget_->isMinimized());
}

TEST_F(WindowHostOnDesktop, HidingAgainReplacesTheIcon) {
    Open(/*desktopHasTray=*/true);
    MinimizeToTray();
    const std::shared_ptr<TRAY> first = g_tray.Get();
    MinimizeToTray();
    EXPECT_NE(g_tray.Get(), first);
    ASSERT_NE(Icon(), nullptr);
    EXPECT_EQ(g_tray.Get()->nid.uCallbackMessage, WM_TRAYICON);
    EXPECT_EQ(g_tray.Get()->nid.dwInfoFlags, 0x24u);
    EXPECT_FALSE(widget_->isVisible());
    emit Icon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(win32::HasTrayIcon(hwnd_));
    EXPECT_TRUE(widget_->isVisible());
}

TEST_F(WindowHostOnDesktop, WithoutANotificationAreaHidingMinimisesTheWindow) {
    // The offscreen platform has no notification area: the window must stay in reach.
    Open(/*desktopHasTray=*/false);
    MinimizeToTray();
    EXPECT_FALSE(win32::HasTrayIcon(hwnd_));
    EXPECT_TRUE(widget_->isVisible());
    EXPECT_TRUE(widget_->isMinimized());
}

TEST_F(WindowHostOnDesktop, FinishedTorrentsToastWhileHiddenTwoAtOnceWithOneRegistration) {
    Open(/*desktopHasTray=*/true);
    // Counts what reaches the desktop session's own backend.
    auto counting = std::make_shared<CountingBackend>(xaml::SetAppNotificationBackend(nullptr));
    xaml::SetAppNotificationBackend(counting);
    MinimizeToTray();

    // Two engine notices at the same moment, each from a thread of its own.
    std::latch start(2);
    std::atomic<int> sent{0};
    auto finish = [&](const char16_t* name) {
        start.arrive_and_wait();
        win32::SendMessageW(hwnd_, WM_TORRENT_FINISHED,
                            reinterpret_cast<win32::WPARAM>(u"Torrent Finished"),
                            reinterpret_cast<win32::LPARAM>(name));
        ++sent;
    };
    std::thread first(finish, u"first.iso");
    std::thread second(finish, u"second.iso");
    const bool shown =
        testsupport::PumpUntil([&] { return sent == 2 && bus_.Notifications().size() == 2; });
    first.join();
    second.join();
    ASSERT_TRUE(shown) << bus_.Notifications().size();

    auto received = bus_.Notifications();
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received[0],
              std::make_pair(QStringLiteral("Torrent Finished"), QStringLiteral("first.iso")));
    EXPECT_EQ(received[1],
              std::make_pair(QStringLiteral("Torrent Finished"), QStringLiteral("second.iso")));
    EXPECT_EQ(counting->registrations, 1);
    g_toastManager.LockRead([](const rt::com_ptr<xaml::AppNotificationManager>& manager) {
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->IsRegistered());
    });
    EXPECT_FALSE(widget_->isVisible()); // a toast does not bring the window back

    // A later toast uses the same manager without registering again.
    win32::SendMessageW(hwnd_, WM_TORRENT_FINISHED,
                        reinterpret_cast<win32::WPARAM>(u"Torrent Finished"),
                        reinterpret_cast<win32::LPARAM>(u"third.iso"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bus_.Notifications().size() == 3; }));
    EXPECT_EQ(counting->registrations, 1);
}

TEST_F(WindowHostOnDesktop, RevealShowsAnExistingFileOrFolderSelected) {
    Open(/*desktopHasTray=*/true);
    testsupport::SandboxFolder folder("hm-reveal");
    const std::string file = folder.Write("a \"quoted\" name #1.bin", "x").string();
    const std::string subfolder = folder.Sub("sub folder").string();
    auto wide = [](const std::string& text) {
        return QString::fromStdString(text).toStdU16String();
    };

    RevealInExplorer(wide((folder.Path() / "gone.bin").string()).c_str());
    RevealInExplorer(wide(file).c_str());
    RevealInExplorer(wide(subfolder).c_str());

    const QStringList expected = {
        QUrl::fromLocalFile(QString::fromStdString(file)).toString(),
        QUrl::fromLocalFile(QString::fromStdString(subfolder)).toString()};
    EXPECT_TRUE(testsupport::PumpUntil([&] { return bus_.ShownItems().size() >= 2; }));
    EXPECT_EQ(bus_.ShownItems(), expected);
}

} // namespace
