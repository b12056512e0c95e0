// The main window on Qt's offscreen platform: a theme chosen from the Style flyout while the
// program runs re-themes every widget of the window, those drawn with style sheets included, and
// the dialogs opened over it; Default takes the desktop's preference of that moment.
#include "shell/support/window_fixture.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/scoped_environment.h"
#include "support/wait.h"

#include "core/settings.h"
#include "core/text.h"

#include "qt/desktop.h"
#include "qt/themes.h"
#include "xaml/content_dialog.h"
#include "xaml/navigation_view.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace windowtest {
namespace {

class RuntimeTheme : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureApplication();
        desktop_ = std::make_unique<qt::DesktopSession>();
    }
    void TearDown() override {
        if (auto open = xaml::ContentDialog::OpenDialog())
            open->Hide();
        // The window stays open: closing it ends the process, as it does in the program.
        testsupport::PumpPending();
        fixture_.reset();
        desktop_.reset();
        qt::OverrideDesktopTheme(std::nullopt);
    }

    QWidget* Present(xaml::ApplicationTheme theme) {
        fixture_ = std::make_unique<WindowScope>(theme);
        fixture_->Show();
        QWidget* top = desktop_->Presenter().WindowWidgetOf(*fixture_->window);
        EXPECT_NE(top, nullptr);
        if (top)
            top->resize(1280, 800);
        for (int i = 0; i < 10; ++i)
            testsupport::PumpPending();
        return top;
    }
    QWidget* WidgetOf(const xaml::DependencyObject& element) {
        return desktop_->Presenter().WidgetOf(element);
    }
    // The colour at the middle of the widget as drawn now.
    static QColor Drawn(QWidget& widget, int x = -1, int y = -1) {
        const QImage image = widget.grab().toImage();
        return image.pixelColor(x < 0 ? image.width() / 2 : x, y < 0 ? image.height() / 2 : y);
    }

    void Pump() {
        for (int i = 0; i < 10; ++i)
            testsupport::PumpPending();
    }
    // Chooses a theme item of the Style flyout and lets the window draw again.
    void ChooseTheme(std::u16string_view caption) {
        fixture_->Choose(caption);
        Pump();
    }
    static bool IsDarkColour(const QColor& colour) { return colour.lightness() < 128; }
    std::string StoredTheme() {
        StringPair value = Setting(SETTING_THEME, "<none>", /*write=*/false);
        return ToUtf8(value);
    }

    testsupport::PrivateDesktopFolders folders_;
    std::unique_ptr<qt::DesktopSession> desktop_;
    std::unique_ptr<WindowScope> fixture_;
};

TEST_F(RuntimeTheme, DarkAndLightReachEveryWidgetAndTheDialogsOverTheWindow) {
    QWidget* top = Present(xaml::ApplicationTheme::Light);
    ASSERT_NE(top, nullptr);
    QWidget* filter = WidgetOf(*fixture_->Named<xaml::UIElement>(u"TorrentFilter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(IsDarkColour(Drawn(*top, 2, 2)));
    EXPECT_FALSE(IsDarkColour(Drawn(*filter)));

    ChooseTheme(u"Dark");
    EXPECT_EQ(StoredTheme(), "2");
    EXPECT_TRUE(IsDarkColour(Drawn(*top, 2, 2)));
    EXPECT_TRUE(IsDarkColour(Drawn(*filter))) << "a widget drawn with a style sheet";
    fixture_->Choose(u"About");
    Pump();
    QDialog* dialog =
        desktop_->Presenter().DialogOf(*fixture_->Named<xaml::ContentDialog>(u"Info1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsDarkColour(Drawn(*dialog, 5, 5)));
    fixture_->Named<xaml::ContentDialog>(u"Info1")->PressPrimaryButton();
    Pump();

    ChooseTheme(u"Light");
    EXPECT_EQ(StoredTheme(), "1");
    EXPECT_FALSE(IsDarkColour(Drawn(*top, 2, 2)));
    EXPECT_FALSE(IsDarkColour(Drawn(*filter)));
}

TEST_F(RuntimeTheme, DefaultTakesTheDesktopsPreferenceAtTheMomentOfTheChoice) {
    QWidget* top = Present(xaml::ApplicationTheme::Light);
    ASSERT_NE(top, nullptr);
    // The desktop's preference, as a desktop without the settings portal states it.
    const testsupport::ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    auto gtkTheme = std::make_unique<testsupport::ScopedEnvironment>("GTK_THEME", "Adwaita:dark");
    ChooseTheme(u"Default");
    EXPECT_EQ(StoredTheme(), "0");
    EXPECT_TRUE(IsDarkColour(Drawn(*top, 2, 2)));

    // The window keeps that theme until the next choice.
    gtkTheme.reset();
    gtkTheme = std::make_unique<testsupport::ScopedEnvironment>("GTK_THEME", "Adwaita:light");
    Pump();
    EXPECT_TRUE(IsDarkColour(Drawn(*top, 2, 2)));
    ChooseTheme(u"Default");
    EXPECT_FALSE(IsDarkColour(Drawn(*top, 2, 2)));
}

} // namespace
} // namespace windowtest
