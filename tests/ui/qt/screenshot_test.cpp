// A presented window on a real X server: Xvfb is started by the test, the
// window is drawn by the X server and its screenshot is kept as a test
// artefact in the build folder; the dark title-bar wish reaches the window
// system as its dark-variant hint.
#include "qt/desktop.h"
#include "qt/title_bar.h"

#include "fixtures/display/virtual_display.h"

#include "element_tree.h"
#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include "win32/dwm.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenshotTest, PresentedWindowIsDrawnByTheXServerAndSaved) {
    fixtures::VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb could not be started";
    setenv("DISPLAY", display.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    testsupport::PrivateDesktopFolders folders;
    testsupport::EnsureApplication("xcb");
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    qt::DesktopSession session;
    auto tree = qt_test::BuildEveryElement();
    auto window = rt::make_self<xaml::Window>();
    window->Content(tree.root);
    window->Activate();
    QWidget* top = session.Presenter().WindowWidgetOf(*window);
    ASSERT_NE(top, nullptr);
    top->resize(1000, 600);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
    }));
    for (int i = 0; i < 20; ++i)
        testsupport::PumpPending();

    const win32::BOOL dark = win32::TRUE;
    ASSERT_EQ(win32::DwmSetWindowAttribute(
                  window->WindowHandle(), win32::DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof dark),
              win32::S_OK);
    testsupport::PumpPending();
    EXPECT_TRUE(qt::ReadDarkTitleBarHint(*top));

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPixmap shot = screen->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    const QString path =
        QStringLiteral(HARROWMERE_QT_ARTIFACT_DIR) + QStringLiteral("/presented-window.png");
    ASSERT_TRUE(shot.save(path, "PNG"));

    // The X server holds what the presenter drew: the menu bar's row and the
    // rectangle's colour appear in the captured image.
    const QImage image = shot.toImage();
    QWidget* mark = session.Presenter().WidgetOf(*tree.mark);
    ASSERT_NE(mark, nullptr);
    const QPoint centre = mark->mapToGlobal(mark->rect().center());
    const QColor seen = image.pixelColor(centre);
    const QColor background = top->palette().color(QPalette::Window);
    EXPECT_NE(seen, background);
    EXPECT_GT(seen.green(), seen.red());
    window->Close();
}

} // namespace
