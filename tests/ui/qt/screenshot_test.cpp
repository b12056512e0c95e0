// A presented window on a real X server: Xvfb is started by the test, the
// window is drawn by the X server and its screenshot is kept as a test
// artefact in the build folder; the dark title-bar wish reaches the window
// system as its dark-variant hint.
#include "qt/desktop.h"
#include "qt/title_bar.h"

#include "element_tree.h"
#include "qt_test_support.h"

#include "win32/dwm.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Xvfb on a free display number (it names the number it took); stopped with
// the test.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Xvfb writes the display number it took into the pipe it inherits.
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::string fdText = std::to_string(ends[1]);
        char program[] = "Xvfb";
        char displayFd[] = "-displayfd";
        char screen[] = "-screen";
        char zero[] = "0";
        char geometry[] = "1280x800x24";
        char nolisten[] = "-nolisten";
        char tcp[] = "tcp";
        char* argv[] = {program,  displayFd, fdText.data(), screen, zero,
                        geometry, nolisten,  tcp,           nullptr};
        const int spawned = posix_spawnp(&pid_, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (spawned != 0) {
            pid_ = -1;
            close(ends[0]);
            return;
        }
        std::string number;
        char c = 0;
        while (read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(ScreenshotTest, PresentedWindowIsDrawnByTheXServerAndSaved) {
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb could not be started";
    setenv("DISPLAY", display.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    qt_test::PrivateDesktopFolders folders;
    qt_test::EnsureApplication("xcb");
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));

    qt::DesktopSession session;
    auto tree = qt_test::BuildEveryElement();
    auto window = rt::make_self<xaml::Window>();
    window->Content(tree.root);
    window->Activate();
    QWidget* top = session.Presenter().WindowWidgetOf(*window);
    ASSERT_NE(top, nullptr);
    top->resize(1000, 600);
    ASSERT_TRUE(qt_test::PumpUntil([&] {
        return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
    }));
    for (int i = 0; i < 20; ++i)
        qt_test::PumpPending();

    const win32::BOOL dark = win32::TRUE;
    ASSERT_EQ(win32::DwmSetWindowAttribute(
                  window->WindowHandle(), win32::DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof dark),
              win32::S_OK);
    qt_test::PumpPending();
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
