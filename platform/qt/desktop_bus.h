// Desktop services reached over the D-Bus session bus: notifications
// (org.freedesktop.Notifications), the file manager's selection
// (org.freedesktop.FileManager1) and the desktop's colour-scheme preference
// (the settings portal). Every call may come from any thread.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace qt {

// Whether a notification service answers on the session bus.
bool NotificationServiceAvailable();
// Shows a notification; false when no service took it.
bool SendNotification(const QString& title, const QString& body, const QString& iconPath = {});

// Asks the file manager to show an absolute path selected; false when no file
// manager service took the request.
bool ShowItemInFileManager(const std::string& path);

// The desktop's colour-scheme preference: true for dark, false for light,
// nothing when the desktop states none. Asks the settings portal, then reads
// the dark-variant hint of GTK_THEME ("Name:dark").
std::optional<bool> DesktopPrefersDark();

} // namespace qt
