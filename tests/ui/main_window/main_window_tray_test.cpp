// The main window on Qt's offscreen platform with a notification area: "Hide to tray" asks
// first through the notice dialog as the desktop shows it; Cancel keeps the window and asks
// again next time, OK hides it behind a notification-area icon whose double-click brings it
// back, and from then on the item hides the window at once.
#include "shell/support/window_fixture.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/wait.h"

#include "qt/desktop.h"
#include "qt/tray_backend.h"
#include "shell/support/launched_window.h"
#include "shell/window_host.h"
#include "xaml/content_dialog.h"

#include <QDialog>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>
#include <optional>

namespace windowtest {
namespace {

class HideToTray : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureApplication();
        desktop_.emplace(qt::DesktopOptions{.requireDesktopTray = false});
        fixture_ = std::make_unique<WindowScope>();
        fixture_->Show();
        hwnd_ = fixture_->window->WindowHandle();
        shelltest::SubclassAsLaunched(hwnd_);
        top_ = desktop_->Presenter().WindowWidgetOf(*fixture_->window);
        ASSERT_NE(top_, nullptr);
        Pump();
    }
    void TearDown() override {
        if (auto open = xaml::ContentDialog::OpenDialog())
            open->Hide();
        testsupport::PumpPending();
        g_trayNoticeShown.Get() = false;
        g_tray.Get().reset();
        g_mainHwnd = nullptr;
        g_originalWndProc.Get() = nullptr;
        // The window goes without being closed: closing the program's window ends the program.
        fixture_.reset();
        desktop_.reset();
    }

    static void Pump() {
        for (int i = 0; i < 5; ++i)
            testsupport::PumpPending();
    }
    // A tap on the navigation item "Hide to tray".
    void TapHide() {
        fixture_->window->ButtonHide()->RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
        Pump();
    }
    // The notice as the desktop shows it, or null.
    QDialog* Notice() {
        QDialog* dialog =
            desktop_->Presenter().DialogOf(*fixture_->Named<xaml::ContentDialog>(u"YesNo1"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // Clicks the notice's button with this text.
    void Press(QDialog& dialog, const QString& text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible()) {
                button->click();
                Pump();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    QSystemTrayIcon* Icon() { return desktop_->Tray().IconFor(hwnd_, 1); }

    testsupport::PrivateDesktopFolders folders_{"hm-tray"};
    std::optional<qt::DesktopSession> desktop_;
    std::unique_ptr<WindowScope> fixture_;
    win32::HWND hwnd_ = nullptr;
    QWidget* top_ = nullptr;
};

TEST_F(HideToTray, TheNoticeAsksUntilOkThenTheItemHidesAtOnceAndADoubleClickRestores) {
    TapHide();
    QDialog* notice = Notice();
    ASSERT_NE(notice, nullptr);
    Press(*notice, QStringLiteral("Cancel"));
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_TRUE(top_->isVisible());
    EXPECT_EQ(Icon(), nullptr);

    TapHide();
    notice = Notice();
    ASSERT_NE(notice, nullptr) << "asked again after Cancel";
    Press(*notice, QStringLiteral("OK"));
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_FALSE(top_->isVisible());
    ASSERT_NE(Icon(), nullptr);

    emit Icon()->activated(QSystemTrayIcon::DoubleClick);
    Pump();
    EXPECT_TRUE(top_->isVisible());
    EXPECT_EQ(Icon(), nullptr);

    TapHide();
    EXPECT_EQ(Notice(), nullptr) << "no second notice";
    EXPECT_FALSE(top_->isVisible());
    ASSERT_NE(Icon(), nullptr);
    emit Icon()->activated(QSystemTrayIcon::DoubleClick);
    Pump();
    EXPECT_TRUE(top_->isVisible());
}

} // namespace
} // namespace windowtest
