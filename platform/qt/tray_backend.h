// The notification-area icon through QSystemTrayIcon (a StatusNotifierItem or
// an XEmbed tray icon, whichever the desktop offers). Clicks on the icon reach
// the owning window as its callback message (win32::DeliverTrayIconEvent).
#pragma once

#include "win32/tray.h"

#include <QPointer>
#include <QSystemTrayIcon>

#include <map>
#include <utility>

namespace qt {

class QtTrayBackend final : public win32::TrayBackend {
  public:
    // With `requireDesktopTray`, an icon is refused where the desktop has no
    // notification area (the window is then minimised instead of hidden).
    explicit QtTrayBackend(bool requireDesktopTray = true);
    ~QtTrayBackend() override;

    bool AddIcon(const win32::TrayIconState& icon) override;
    bool ModifyIcon(const win32::TrayIconState& icon) override;
    void DeleteIcon(win32::HWND hwnd, win32::UINT id) override;

    // The Qt icon that shows (hwnd, id), or null.
    QSystemTrayIcon* IconFor(win32::HWND hwnd, win32::UINT id) const;

  private:
    void Apply(QSystemTrayIcon& trayIcon, const win32::TrayIconState& icon);

    bool requireDesktopTray_;
    std::map<std::pair<win32::HWND, win32::UINT>, QPointer<QSystemTrayIcon>> icons_;
};

// How the desktop shows tray icons: as StatusNotifierItems, whose host reports a click on the
// icon as the item's activation (Trigger) and knows no double-click, or in an XEmbed tray,
// where Qt reports the clicks themselves.
enum class TrayKind { XEmbed, StatusNotifier };

// The mouse message a tray activation stands for (WM_LBUTTONDBLCLK, ...); 0 for
// none. A StatusNotifier host's activation is the icon's default action, which a
// double-click is in a tray of the other kind.
win32::UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason, TrayKind tray);

} // namespace qt
