#include "qt/desktop.h"

#include "qt/accessibility.h"
#include "qt/desktop_bus.h"
#include "qt/dialog_backend.h"
#include "qt/gui_thread.h"
#include "qt/notification_backend.h"
#include "qt/themes.h"
#include "qt/tray_backend.h"

#include "win32/dialogs.h"
#include "win32/dwm.h"
#include "win32/registry.h"
#include "win32/shell_open.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>
#include <mutex>
#include <optional>

namespace qt {

namespace {

// The desktop's preference while the windows are told of a change the settings portal has just
// announced. A window that then reads the registry's light-theme value gets it from here
// rather than from another, blocking, portal call on the UI thread.
struct AnnouncedPreference {
    std::mutex mutex;
    bool held = false;
    std::optional<bool> dark;
};

// Holds the preference the portal announced for as long as it lives.
class HoldAnnouncedPreference {
  public:
    HoldAnnouncedPreference(AnnouncedPreference& announced, std::optional<bool> scheme)
        : announced_(announced) {
        std::lock_guard lock(announced_.mutex);
        announced_.held = true;
        announced_.dark = PreferenceWithPortalScheme(scheme);
    }
    ~HoldAnnouncedPreference() {
        std::lock_guard lock(announced_.mutex);
        announced_.held = false;
    }
    HoldAnnouncedPreference(const HoldAnnouncedPreference&) = delete;
    HoldAnnouncedPreference& operator=(const HoldAnnouncedPreference&) = delete;

  private:
    AnnouncedPreference& announced_;
};

// The registry's light-theme value of a preference: 1 light, 0 dark, none without one.
std::optional<win32::DWORD> LightThemeValue(std::optional<bool> dark) {
    if (!dark)
        return std::nullopt;
    return *dark ? 0u : 1u;
}

} // namespace

DesktopSession::DesktopSession(DesktopOptions options)
    : bridge_(std::make_unique<UiThreadBridge>()), presenter_(std::make_shared<QtPresenter>()),
      tray_(std::make_shared<QtTrayBackend>(options.requireDesktopTray)) {
    // One style everywhere, so the light and dark palettes look the same on
    // every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop entry the program's windows belong to. (A display name is left unset: Qt
    // would add it to the title of every window. The application's name stands in for it
    // where Qt needs one, as the title of the notification-area item.)
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntry));
    QCoreApplication::setApplicationName(QStringLiteral("Harrowmere"));
    InstallAccessibility();

    xaml::SetPresenter(presenter_);
    win32::SetWindowPresenter(std::make_shared<QtWindowPresenter>(presenter_));
    win32::SetDialogBackend(std::make_shared<QtDialogBackend>());
    win32::SetTrayBackend(tray_);
    xaml::SetAppNotificationBackend(std::make_shared<QtNotificationBackend>());
    win32::SetFileManagerRevealer(
        [](const std::string& path) { return ShowItemInFileManager(path); });
    std::weak_ptr<QtPresenter> weak = presenter_;
    auto announced = std::make_shared<AnnouncedPreference>();
    // Windows that follow the desktop's light or dark preference follow its changes too.
    colourScheme_ =
        std::make_unique<ColourSchemeWatch>([weak, announced](std::optional<bool> dark) {
            if (auto presenter = weak.lock()) {
                const HoldAnnouncedPreference hold(*announced, dark);
                presenter->FollowDesktopTheme(dark.value_or(false));
            }
        });
    win32::SetTitleBarObserver([weak](win32::HWND hwnd, bool dark) {
        if (auto presenter = weak.lock())
            RunOnGuiThread([&] { presenter->ApplyTitleBar(hwnd, dark); });
    });
    win32::SetLightThemePreferenceProvider([announced]() -> std::optional<win32::DWORD> {
        {
            std::lock_guard lock(announced->mutex);
            if (announced->held)
                return LightThemeValue(announced->dark);
        }
        return LightThemeValue(DesktopPrefersDark());
    });
}

DesktopSession::~DesktopSession() {
    win32::SetLightThemePreferenceProvider(nullptr);
    win32::SetTitleBarObserver(nullptr);
    win32::SetFileManagerRevealer(nullptr);
    xaml::SetAppNotificationBackend(nullptr);
    win32::SetTrayBackend(nullptr);
    win32::SetDialogBackend(nullptr);
    win32::SetWindowPresenter(nullptr);
    xaml::SetPresenter(nullptr);
}

} // namespace qt
