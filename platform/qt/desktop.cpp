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

namespace qt {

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
    // Windows that follow the desktop's light or dark preference follow its changes too.
    colourScheme_ = std::make_unique<ColourSchemeWatch>([weak](std::optional<bool> dark) {
        if (auto presenter = weak.lock())
            presenter->FollowDesktopTheme(dark.value_or(false));
    });
    win32::SetTitleBarObserver([weak](win32::HWND hwnd, bool dark) {
        if (auto presenter = weak.lock())
            RunOnGuiThread([&] { presenter->ApplyTitleBar(hwnd, dark); });
    });
    win32::SetLightThemePreferenceProvider([]() -> std::optional<win32::DWORD> {
        const auto dark = DesktopPrefersDark();
        if (!dark)
            return std::nullopt;
        return *dark ? 0u : 1u;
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
