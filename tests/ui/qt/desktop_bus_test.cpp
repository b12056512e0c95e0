// Desktop services over a private D-Bus session bus: notifications, the file
// manager's selection and the colour-scheme preference, each answered by a
// stand-in service that the test registers on that bus.
#include "qt/desktop.h"
#include "qt/desktop_bus.h"
#include "qt/themes.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include "win32/messages.h"
#include "win32/registry.h"
#include "win32/shell_open.h"
#include "win32/window.h"
#include "xaml/app_notifications.h"
#include "xaml/application.h"
#include "xaml/panels.h"
#include "xaml/window.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <vector>

namespace {

// Exported under the notifications interface. Notify appends each argument to parallel lists, so
// the same index in every list describes one notification. The list size serves as the returned
// id, so the first call returns 1. The replace id, actions and timeout are ignored.
class FakeNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    QStringList summaries;
    QStringList bodies;
    QStringList applications;
    QStringList icons;
    QList<QVariantMap> hints;

  public slots:
    uint Notify(const QString& application, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hintMap, int) {
        applications << application;
        icons << icon;
        hints << hintMap;
        summaries << summary;
        bodies << body;
        return static_cast<uint>(summaries.size());
    }
    // QtDBus sends the reference parameters back as extra reply values after the returned name.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }
};

class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

  public:
    QStringList shown;

  public slots:
    // Every URI of a single call is appended, so one call with two items adds two entries.
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

class FakePortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

  public:
    uint scheme = 0;

  public slots:
    // Only the appearance namespace's color-scheme key gets the current scheme. Any other key gets
    // an empty value. Both answers wrap a variant inside another variant, the shape the caller
    // must unwrap.
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        if (nameSpace == QStringLiteral("org.freedesktop.appearance") &&
            key == QStringLiteral("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant())));
    }
};

// The light-theme value the registry answers now (1 light, 0 dark), nothing when it has none.
std::optional<win32::DWORD> ReadLightThemeValue() {
    // The value is read as a DWORD of four bytes. Any status other than success, including a
    // missing value, gives nullopt.
    win32::DWORD value = 0;
    win32::DWORD size = sizeof value;
    const win32::LSTATUS status =
        win32::RegGetValueW(win32::HKEY_CURRENT_USER,
                            u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            u"AppsUseLightTheme", win32::RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != win32::ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// A window procedure that, as the program's main window does, reads the registry's light-theme
// value when the desktop tells it of a change of its preference.
win32::WNDPROC g_presentedProcedure = nullptr;
// There is one entry per WM_SETTINGCHANGE, in arrival order. The state is global because a window
// procedure has nowhere to keep its own.
std::vector<std::optional<win32::DWORD>> g_readOnChange;

win32::LRESULT ReadThemeOnChange(win32::HWND hwnd, win32::UINT message, win32::WPARAM wParam,
                                 win32::LPARAM lParam) {
    // The registry is read before the message is passed on, so the entry holds what the registry
    // answered at the moment of notification.
    if (message == win32::WM_SETTINGCHANGE)
        g_readOnChange.push_back(ReadLightThemeValue());
    return win32::CallWindowProcW(g_presentedProcedure, hwnd, message, wParam, lParam);
}

class DesktopBusTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureApplication(); }

    // Registers a stand-in service on its own connection to the private bus.
    QDBusConnection Serve(QObject& object, const QString& service, const QString& path) {
        // Each service gets its own connection to the private bus, named after the service. Qt
        // keeps a named connection open until it is disconnected by that name, so callers may drop
        // the returned handle.
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.Address(), service);
        EXPECT_TRUE(connection.isConnected());
        EXPECT_TRUE(connection.registerService(service));
        EXPECT_TRUE(connection.registerObject(path, &object, QDBusConnection::ExportAllSlots));
        return connection;
    }

    QDBusConnection ServePortal(FakePortal& portal) {
        return Serve(portal, QStringLiteral("org.freedesktop.portal.Desktop"),
                     QStringLiteral("/org/freedesktop/portal/desktop"));
    }

    // Announces a new colour scheme (1 dark, 2 light, 0 none) as the portal does.
    static bool AnnounceScheme(QDBusConnection& portalBus, uint scheme) {
        // The signal carries namespace, key and value, with the scheme wrapped in one variant, not
        // in the two that Read answers with.
        QDBusMessage changed = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        return portalBus.send(changed);
    }

    // Runs a blocking bus call on another thread (as the toast threads do)
    // while this thread serves the stand-ins.
    template <typename F> auto OffThread(F call) {
        // The call runs on a new thread while this thread pumps events. The services' slots run on
        // this thread, so a blocking call made here could never be answered. get() is called only
        // after the result is ready.
        auto result = std::async(std::launch::async, call);
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }

    testsupport::PrivateSessionBus bus_;
};

// Nothing is registered on the private bus, so both the availability check and the send report
// false.
TEST_F(DesktopBusTest, NotificationsAreUnsupportedWhenNoServiceAnswers) {
    EXPECT_FALSE(OffThread([] { return qt::NotificationServiceAvailable(); }));
    EXPECT_FALSE(OffThread([] { return qt::SendNotification("title", "body"); }));
}

TEST_F(DesktopBusTest, NotificationReachesTheServiceWithTitleAndBody) {
    FakeNotifications service;
    Serve(service, QStringLiteral("org.freedesktop.Notifications"),
          QStringLiteral("/org/freedesktop/Notifications"));
    // The title arrives as the summary and the body as the body, and the application name is the
    // program's fixed one.
    EXPECT_TRUE(OffThread([] { return qt::NotificationServiceAvailable(); }));
    EXPECT_TRUE(OffThread([] {
        return qt::SendNotification(QStringLiteral("Download complete"),
                                    QStringLiteral("ubuntu.iso \u2713"));
    }));
    ASSERT_EQ(service.summaries.size(), 1);
    EXPECT_EQ(service.summaries.front(), QStringLiteral("Download complete"));
    EXPECT_EQ(service.bodies.front(), QStringLiteral("ubuntu.iso \u2713"));
    EXPECT_EQ(service.applications.front(), QStringLiteral("Harrowmere"));
}

TEST_F(DesktopBusTest, AppNotificationFromAToastThreadBecomesADesktopNotification) {
    FakeNotifications service;
    Serve(service, QStringLiteral("org.freedesktop.Notifications"),
          QStringLiteral("/org/freedesktop/Notifications"));
    qt::DesktopSession session;
    // As a finished torrent's toast thread does it: build, register once, show.
    OffThread([] {
        auto builder = rt::make_self<xaml::AppNotificationBuilder>();
        builder->AddText(u"Download complete");
        builder->AddText(u"debian.iso");
        auto manager = xaml::AppNotificationManager::Default();
        manager->Register();
        if (xaml::AppNotificationManager::IsSupported())
            manager->Show(builder->BuildNotification());
        return 0;
    });
    ASSERT_EQ(service.summaries.size(), 1);
    EXPECT_EQ(service.summaries.front(), QStringLiteral("Download complete"));
    EXPECT_EQ(service.bodies.front(), QStringLiteral("debian.iso"));
    // Tied to the installed program: its icon by name, its desktop entry as a hint.
    EXPECT_EQ(service.icons.front(), QStringLiteral("harrowmere"));
    EXPECT_EQ(service.hints.front().value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("harrowmere"));
}

TEST_F(DesktopBusTest, FileManagerServiceShowsTheSelectedPath) {
    FakeFileManager service;
    Serve(service, QStringLiteral("org.freedesktop.FileManager1"),
          QStringLiteral("/org/freedesktop/FileManager1"));
    testsupport::SandboxFolder folder;
    // The name holds spaces and a '#', so the expected URI from QUrl::fromLocalFile has them
    // escaped.
    const std::string file = folder.Path().string() + "/a file #1.bin";
    std::FILE* handle = std::fopen(file.c_str(), "w");
    ASSERT_NE(handle, nullptr);
    std::fclose(handle);

    // The shell's reveal is routed to the file manager service here. It is reset before the
    // assertions below, because a failing ASSERT returns early.
    win32::SetFileManagerRevealer(
        [](const std::string& path) { return qt::ShowItemInFileManager(path); });
    // The arguments use the "/select," form with the path in quotes. Each byte of the path is
    // widened one for one.
    const std::u16string parameters =
        u"/select,\"" + std::u16string(file.begin(), file.end()) + u"\"";
    const auto result = OffThread([&] {
        return reinterpret_cast<win32::INT_PTR>(win32::ShellExecuteW(
            nullptr, u"open", u"explorer.exe", parameters.c_str(), nullptr, 3));
    });
    win32::SetFileManagerRevealer(nullptr);
    // ShellExecute reports success with any value above 32.
    EXPECT_GT(result, 32);
    ASSERT_EQ(service.shown.size(), 1);
    EXPECT_EQ(service.shown.front(), QUrl::fromLocalFile(QString::fromStdString(file)).toString());
}

TEST_F(DesktopBusTest, ColourSchemeComesFromTheSettingsPortal) {
    FakePortal portal;
    ServePortal(portal);
    // GTK_THEME is unset, so only the portal decides.
    unsetenv("GTK_THEME");
    const struct {
        uint scheme;
        std::optional<bool> dark;
    } cases[] = {{1, true}, {2, false}, {0, std::nullopt}};
    for (const auto& c : cases) {
        portal.scheme = c.scheme;
        EXPECT_EQ(OffThread([] { return qt::DesktopPrefersDark(); }), c.dark) << c.scheme;
    }
}

// A window that follows the desktop's preference follows its change while it shows; one
// with a theme of its own keeps it.
TEST_F(DesktopBusTest, AColourSchemeChangeReachesTheWindowsThatFollowTheDesktop) {
    FakePortal portal;
    QDBusConnection portalBus = ServePortal(portal);
    unsetenv("GTK_THEME");
    testsupport::PrivateDesktopFolders folders;
    auto application = rt::make_self<xaml::Application>();
    portal.scheme = 2; // light
    qt::DesktopSession session;
    qt::OverrideDesktopTheme(std::nullopt);
    session.Presenter().RefreshDesktopTheme();
    auto following = rt::make_self<xaml::Window>();
    following->Content(rt::make_self<xaml::Grid>());
    following->Activate();
    auto fixed = rt::make_self<xaml::Window>();
    auto fixedContent = rt::make_self<xaml::Grid>();
    fixedContent->RequestedTheme(xaml::ElementTheme::Light);
    fixed->Content(fixedContent);
    fixed->Activate();
    QWidget* followingTop = session.Presenter().WindowWidgetOf(*following);
    QWidget* fixedTop = session.Presenter().WindowWidgetOf(*fixed);
    ASSERT_TRUE(followingTop && fixedTop);
    const QColor light = qt::LightPalette().color(QPalette::Window);
    const QColor dark = qt::DarkPalette().color(QPalette::Window);
    ASSERT_EQ(followingTop->palette().color(QPalette::Window), light);

    // The portal announces dark, then light again.
    for (const auto& [scheme, expected] : {std::pair{1u, dark}, std::pair{2u, light}}) {
        portal.scheme = scheme;
        ASSERT_TRUE(AnnounceScheme(portalBus, scheme));
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            return followingTop->palette().color(QPalette::Window) == expected;
        })) << scheme;
        EXPECT_EQ(fixedTop->palette().color(QPalette::Window), light);
    }
    following->Close();
    fixed->Close();
}

// A window told of a change of the desktop's preference reads the preference the portal has
// just announced without the portal being asked again: that call would block the UI thread,
// which here also serves the portal, so it could only time out. Where the portal states none,
// the GTK_THEME variant answers as before.
TEST_F(DesktopBusTest, AWindowToldOfAColourSchemeChangeReadsItWithoutAskingThePortal) {
    FakePortal portal;
    QDBusConnection portalBus = ServePortal(portal);
    unsetenv("GTK_THEME");
    testsupport::PrivateDesktopFolders folders;
    auto application = rt::make_self<xaml::Application>();
    portal.scheme = 2; // light
    qt::DesktopSession session;
    auto window = rt::make_self<xaml::Window>();
    window->Content(rt::make_self<xaml::Grid>());
    window->Activate();
    const win32::HWND hwnd = window->WindowHandle();
    ASSERT_NE(hwnd, nullptr);
    // The window's procedure is saved and replaced with ReadThemeOnChange. It is restored before
    // the window closes.
    g_presentedProcedure =
        reinterpret_cast<win32::WNDPROC>(win32::GetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC));
    win32::SetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC,
                             reinterpret_cast<win32::LONG_PTR>(&ReadThemeOnChange));
    g_readOnChange.clear();

    const struct {
        uint scheme;
        const char* gtkTheme;
        std::optional<win32::DWORD> lightValue;
    } cases[] = {{1, nullptr, 0u}, {2, nullptr, 1u}, {0, "Adwaita:dark", 0u}, {0, nullptr, {}}};
    for (const auto& c : cases) {
        if (c.gtkTheme)
            setenv("GTK_THEME", c.gtkTheme, 1);
        else
            unsetenv("GTK_THEME");
        portal.scheme = c.scheme;
        // Each announcement must add its own read. Without this, an earlier entry could satisfy
        // the check.
        const std::size_t before = g_readOnChange.size();
        ASSERT_TRUE(AnnounceScheme(portalBus, c.scheme));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return g_readOnChange.size() > before; }))
            << c.scheme;
        EXPECT_EQ(g_readOnChange.back(), c.lightValue) << c.scheme;
    }
    unsetenv("GTK_THEME");
    // Outside a change, the registry asks the portal as before.
    portal.scheme = 1;
    // This read runs on another thread, so the portal on this thread can answer it: scheme 1 gives
    // 0.
    EXPECT_EQ(OffThread([] { return ReadLightThemeValue(); }), std::optional<win32::DWORD>(0u));
    win32::SetWindowLongPtrW(hwnd, win32::GWLP_WNDPROC,
                             reinterpret_cast<win32::LONG_PTR>(g_presentedProcedure));
    window->Close();
}

// With no portal on the bus, a ":dark" variant gives true. A theme with no variant gives no
// preference, not light.
TEST_F(DesktopBusTest, WithoutPortalTheGtkThemeVariantDecides) {
    setenv("GTK_THEME", "Adwaita:dark", 1);
    EXPECT_EQ(OffThread([] { return qt::DesktopPrefersDark(); }), std::optional<bool>(true));
    setenv("GTK_THEME", "Adwaita", 1);
    EXPECT_EQ(OffThread([] { return qt::DesktopPrefersDark(); }), std::nullopt);
    unsetenv("GTK_THEME");
}

} // namespace

#include "desktop_bus_test.moc"
