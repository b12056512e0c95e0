/*
 * Shows one QSystemTrayIcon for each (hwnd, id) pair, all created and changed on the GUI thread.
 * Each icon's activations become win32 mouse messages, chosen by MouseMessageOf, and are delivered
 * to the owning window as its tray callback. icons_ maps each pair to its icon through a QPointer,
 * so an icon destroyed elsewhere reads as null.
 */
#include "qt/tray_backend.h"

#include "qt/gui_thread.h"
#include "qt/qt_text.h"

#include "win32/messages.h"
#include "win32/window.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QIcon>
#include <QPixmap>

namespace qt {

namespace {

// Whether the session's tray is a StatusNotifier host, the question Qt asks when it chooses
// how to show an icon.
bool StatusNotifierHostRegistered() {
    // Queries the StatusNotifierWatcher service on the session bus.
    QDBusInterface watcher(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
    // Without a watcher the interface is invalid, and the answer is false, meaning XEmbed.
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace

// For example, a Trigger becomes WM_LBUTTONDBLCLK under StatusNotifier, because the host reports
// the default action as Trigger, but WM_LBUTTONUP under XEmbed.
win32::UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason, TrayKind tray) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return win32::WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Trigger:
        return tray == TrayKind::StatusNotifier ? win32::WM_LBUTTONDBLCLK : win32::WM_LBUTTONUP;
    case QSystemTrayIcon::Context:
        return win32::WM_RBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return 0x0208; // WM_MBUTTONUP
    default:
        // Other reasons give 0, which the connection in AddIcon drops without delivering anything.
        return 0;
    }
}

QtTrayBackend::QtTrayBackend(bool requireDesktopTray) : requireDesktopTray_(requireDesktopTray) {}

// Entries nulled by QPointer after the application object deleted their icons are skipped. The
// rest are deleted later from the event loop.
QtTrayBackend::~QtTrayBackend() {
    for (auto& [key, icon] : icons_)
        if (icon)
            icon->deleteLater();
}

// The image comes from the icon's file path, else the application's window icon, else a plain
// 32×32 square.
void QtTrayBackend::Apply(QSystemTrayIcon& trayIcon, const win32::TrayIconState& icon) {
    QIcon image;
    const std::string path = win32::IconImagePath(icon.icon);
    if (!path.empty())
        image = QIcon(QString::fromStdString(path));
    if (image.isNull())
        image = QApplication::windowIcon();
    if (image.isNull()) {
        // A tray icon without an image is not shown at all: give it a plain one.
        QPixmap plain(32, 32);
        plain.fill(QColor(0x2b, 0x6c, 0xb0));
        image = QIcon(plain);
    }
    trayIcon.setIcon(image);
    // An icon without a tip of its own is named by the program.
    trayIcon.setToolTip(icon.tip.empty() ? QStringLiteral("Harrowmere") : ToQString(icon.tip));
}

bool QtTrayBackend::AddIcon(const win32::TrayIconState& icon) {
    bool added = false;
    // added is captured by reference and returned after RunOnGuiThread, so the result depends on
    // the lambda having run by then.
    RunOnGuiThread([&] {
        // When a desktop tray is required and absent, no icon is made and the call returns false.
        if (requireDesktopTray_ && !QSystemTrayIcon::isSystemTrayAvailable())
            return;
        auto* trayIcon = new QSystemTrayIcon(qApp); // owned by the application object
        Apply(*trayIcon, icon);
        // hwnd and id are copied, because the connection outlives the icon state passed in by
        // reference.
        const win32::HWND hwnd = icon.hwnd;
        const win32::UINT id = icon.id;
        // The tray kind is decided once, when the icon is added.
        const TrayKind tray =
            StatusNotifierHostRegistered() ? TrayKind::StatusNotifier : TrayKind::XEmbed;
        // With trayIcon as the context object, the connection ends when the icon is destroyed.
        QObject::connect(trayIcon, &QSystemTrayIcon::activated, trayIcon,
                         [hwnd, id, tray](QSystemTrayIcon::ActivationReason reason) {
                             if (const win32::UINT message = MouseMessageOf(reason, tray))
                                 win32::DeliverTrayIconEvent(hwnd, id, message);
                         });
        trayIcon->show();
        // Keyed by (hwnd, id), the same pair that ModifyIcon, DeleteIcon and IconFor look up.
        icons_[{hwnd, id}] = trayIcon;
        added = true;
    });
    return added;
}

bool QtTrayBackend::ModifyIcon(const win32::TrayIconState& icon) {
    bool modified = false;
    RunOnGuiThread([&] {
        // Null both for a pair never added and for one whose icon is already destroyed; either way
        // the result is false.
        if (QSystemTrayIcon* trayIcon = IconFor(icon.hwnd, icon.id)) {
            Apply(*trayIcon, icon);
            modified = true;
        }
    });
    return modified;
}

// An unknown pair is a no-op.
void QtTrayBackend::DeleteIcon(win32::HWND hwnd, win32::UINT id) {
    RunOnGuiThread([&] {
        auto found = icons_.find({hwnd, id});
        if (found == icons_.end())
            return;
        if (QSystemTrayIcon* trayIcon = found->second) {
            // Hiding takes it off the tray at once, while the deletion itself waits for the event
            // loop.
            trayIcon->hide();
            // It may be the icon whose click is being handled right now.
            trayIcon->deleteLater();
        }
        // The entry goes even when its QPointer was already null.
        icons_.erase(found);
    });
}

QSystemTrayIcon* QtTrayBackend::IconFor(win32::HWND hwnd, win32::UINT id) const {
    auto found = icons_.find({hwnd, id});
    return found == icons_.end() ? nullptr : found->second.data();
}

} // namespace qt
