// The main window on a real X server: its three pages with a few torrents (one marked, so the
// detail panel shows its files), light and dark, at 1280x800 and 800x600. Each page is drawn
// by the X server and kept as a screenshot in the build folder's screenshots/ directory.
#include "shell/support/window_fixture.h"

#include "fixtures/display/virtual_display.h"
#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/wait.h"

#include "core/settings.h"
#include "core/torrent_record.h"
#include "qt/desktop.h"
#include "xaml/navigation_view.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <libtorrent/torrent_status.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace windowtest {
namespace {

namespace lt = libtorrent;
using namespace shelltest;

// One X server serves the whole suite, while each test gets its own desktop session and builds one
// Fixture on its first ShootPages call. Later calls in that test reuse it, so both sizes of a
// theme show the same torrents, folder and mark.
class PresentedWindow : public ::testing::Test {
  protected:
    // DISPLAY and QT_QPA_PLATFORM are set before EnsureApplication, so an application created
    // there connects to this Xvfb through xcb. An empty display name means the server did not
    // start, and every test of the suite is then meaningless.
    static void SetUpTestSuite() {
        display_ = std::make_unique<fixtures::VirtualDisplay>();
        ASSERT_FALSE(display_->Display().empty()) << "Xvfb could not be started";
        setenv("DISPLAY", display_->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        testsupport::EnsureApplication("xcb");
    }
    // The X server outlives every test of the suite and goes only after the last one.
    static void TearDownTestSuite() { display_.reset(); }

    void SetUp() override {
        // A Qt application keeps the platform it was created with, so this catches an application
        // made earlier on another platform before anything is shot.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        desktop_ = std::make_unique<qt::DesktopSession>();
    }
    void TearDown() override {
        // The window goes without being closed: closing the program's window ends the program.
        testsupport::PumpPending();
        // The window and torrent session go first, then the desktop session they were presented
        // through, the reverse of their creation.
        fixture_.reset();
        desktop_.reset();
    }

    // The window test's parts in order, and a few torrents in several states.
    struct Fixture : WindowScope {
        explicit Fixture(xaml::ApplicationTheme theme) : WindowScope(theme) {
            AddTorrents();
            MakeTorrentFolder();
        }

        void AddTorrents() {
            const std::filesystem::path content = session.Root() / "content";
            auto complete =
                session.MakeTorrent("Big Buck Bunny", {{"Big Buck Bunny.mp4", 3 * kMiB + 12345},
                                                       {"Subtitles/English.srt", 42000},
                                                       {"Subtitles/Deutsch.srt", 43000},
                                                       {"poster.jpg", 310000}});
            // The marked torrent is the one with four files, so the detail panel has several rows
            // to show.
            marked = session.Add(complete, content, CreateTorrentUserData(1));
            auto seeding = session.MakeTorrent("ubuntu-24.04-desktop-amd64.iso",
                                               {{"ubuntu.iso", 2 * kMiB + 777}});
            session.Add(seeding, content, CreateTorrentUserData(2));
            auto partial = session.MakeTorrent("Debian 12 netinst",
                                               {{"debian-12-amd64-netinst.iso", 4 * kMiB}});
            // Only the first kMiB + 3 * kPieceSize bytes of the 4 MiB file are placed in the
            // download folder, so the torrent added there finds part of its data and shows as
            // incomplete.
            CopyPrefix(content / "Debian 12 netinst" / "debian-12-amd64-netinst.iso",
                       session.Sub("download") / "Debian 12 netinst" /
                           "debian-12-amd64-netinst.iso",
                       kMiB + kPieceSize * 3);
            session.Add(partial, session.Sub("download"), CreateTorrentUserData(3));
            auto paused = session.MakeTorrent("Sintel (4K)", {{"sintel-4k.mkv", 2 * kMiB}});
            // It is paused as soon as it is added, and its content sits in a folder of its own.
            session.Add(paused, session.Sub("elsewhere"), CreateTorrentUserData(4)).pause();
            session.AddWithoutMetadata("Fedora Workstation 40", CreateTorrentUserData(5));
            // Only the marked torrent must reach seeding, because its files are what the detail
            // panel shows.
            ASSERT_TRUE(WaitForState(marked, lt::torrent_status::seeding));
        }

        void MakeTorrentFolder() {
            const std::filesystem::path folder = session.Sub("torrent folder");
            std::filesystem::create_directories(folder / "Big Buck Bunny" / "Subtitles");
            std::filesystem::create_directories(folder / "Debian 12 netinst");
            // Each temporary stream writes its text and closes at the end of its statement.
            std::ofstream(folder / "Big Buck Bunny" / "Big Buck Bunny.mp4")
                << std::string(5000, 'x');
            std::ofstream(folder / "ubuntu-24.04-desktop-amd64.iso") << std::string(70000, 'u');
            std::ofstream(folder / "notes.txt") << "notes";
            // Storing the folder as the torrent directory gives the folder page these entries to
            // list.
            Setting(SETTING_TORRENTDIR, folder.string().c_str(), /*write=*/true);
        }

        lt::torrent_handle marked;
    };

    // Presents the window at a size and waits until the X server shows it.
    QWidget* Present(int width, int height) {
        MainWindow& window = *fixture_->window;
        // The widget presenting the window is resized and moved to the screen's corner as well.
        // The grab then covers the window at exactly the asked size.
        window.ClientSize({static_cast<float>(width), static_cast<float>(height)});
        window.Activate();
        QWidget* top = desktop_->Presenter().WindowWidgetOf(window);
        EXPECT_NE(top, nullptr);
        if (!top)
            return nullptr;
        top->resize(width, height);
        top->move(0, 0);
        // EXPECT rather than ASSERT, so a window that never shows still returns its widget and the
        // shots go on.
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            return top->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
        }));
        Settle();
        return top;
    }

    // Thirty passes give work that posts further work, such as layout followed by repaint, time to
    // finish before a shot.
    static void Settle() {
        for (int i = 0; i < 30; ++i)
            testsupport::PumpPending();
    }

    // The window's area of the screen, saved as screenshots/<name>.png.
    static void Shoot(QWidget& top, const std::string& name) {
        Settle();
        // The folder comes from the build as HARROWMERE_SCREENSHOT_DIR.
        const std::filesystem::path folder = HARROWMERE_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        // Grabbing by window id takes what the X server shows in that window's area, not what Qt
        // would draw.
        const QPixmap shot = screen->grabWindow(top.winId());
        ASSERT_FALSE(shot.isNull());
        const std::string path = (folder / (name + ".png")).string();
        ASSERT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
    }

    // Every page of the window in one theme and size.
    void ShootPages(xaml::ApplicationTheme theme, int width, int height,
                    const std::string& suffix) {
        // A second call in the same test keeps the first fixture, so its theme argument then goes
        // unused.
        if (!fixture_)
            fixture_ = std::make_unique<Fixture>(theme);
        MainWindow& window = *fixture_->window;
        QWidget* top = Present(width, height);
        ASSERT_NE(top, nullptr);
        // The states the rows show are those of the last progress pass.
        window.UpdateProgress(nullptr);
        // One torrent marked: the detail panel shows its files.
        if (!GetTorrentUserData(fixture_->marked)->selected) {
            const auto rows = window.List1();
            for (std::uint32_t i = 0; i < rows->ItemCount(); ++i)
                if (rows->ItemAt(i).as<ITorrentItem>()->Name1() == u"Big Buck Bunny")
                    rows->ClickItem(i);
        }
        // Another progress pass after the click, so the shot shows the rows and panel with the
        // mark applied.
        window.UpdateProgress(nullptr);
        Shoot(*top, "torrents-" + suffix);

        window.NavView()->InvokeItem(window.ButtonFolders());
        Shoot(*top, "folder-" + suffix);

        window.ShowSettingsPage();
        Shoot(*top, "settings-" + suffix);

        // The next call starts from the torrents page again.
        window.NavView()->InvokeItem(window.ButtonTorrents());
    }

    static std::unique_ptr<fixtures::VirtualDisplay> display_;
    testsupport::PrivateDesktopFolders folders_;
    std::unique_ptr<qt::DesktopSession> desktop_;
    std::unique_ptr<Fixture> fixture_;
};

// Definition of the suite-wide display, empty until SetUpTestSuite.
std::unique_ptr<fixtures::VirtualDisplay> PresentedWindow::display_;

TEST_F(PresentedWindow, PagesInTheLightThemeAtBothSizes) {
    ShootPages(xaml::ApplicationTheme::Light, 1280, 800, "light-1280x800");
    ShootPages(xaml::ApplicationTheme::Light, 800, 600, "light-800x600");
    // After both sizes the marked torrent's detail panel still shows.
    EXPECT_EQ(fixture_->Named<xaml::UIElement>(u"SingleItemPanel")->Visibility(),
              xaml::Visibility::Visible);
}

TEST_F(PresentedWindow, PagesInTheDarkThemeAtBothSizes) {
    ShootPages(xaml::ApplicationTheme::Dark, 1280, 800, "dark-1280x800");
    ShootPages(xaml::ApplicationTheme::Dark, 800, 600, "dark-800x600");
}

} // namespace
} // namespace windowtest
