// Desktop services reached over the D-Bus session bus: notifications
// (org.freedesktop.Notifications), the file manager's selection
// (org.freedesktop.FileManager1) and the desktop's colour-scheme preference
// (the settings portal). Every call may come from any thread.
#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <functional>

#include <optional>
#include <string>

namespace qt {

// Whether a notification service answers on the session bus.
bool NotificationServiceAvailable();
// The name of the program's desktop entry (harrowmere.desktop) and of its icon in the icon theme.
inline constexpr char kDesktopEntry[] = "harrowmere";

// Shows a notification with an icon (a name in the icon theme, or a path), tied to the
// program's desktop entry; false when no service took it.
bool SendNotification(const QString& title, const QString& body, const QString& iconName = {});

// Asks the file manager to show an absolute path selected; false when no file
// manager service took the request.
bool ShowItemInFileManager(const std::string& path);

// Calls `changed` on this (the UI) thread with the new preference (as DesktopPrefersDark
// answers) whenever the settings portal announces a new colour scheme, for as long as it lives.
class ColourSchemeWatch final : public QObject {
    Q_OBJECT

  public:
    explicit ColourSchemeWatch(std::function<void(std::optional<bool>)> changed);
    ~ColourSchemeWatch() override;

  private slots:
    void OnSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

  private:
    std::function<void(std::optional<bool>)> changed_;
    bool watching_ = false;
};

// The desktop's colour-scheme preference: true for dark, false for light,
// nothing when the desktop states none. Asks the settings portal, then reads
// the dark-variant hint of GTK_THEME ("Name:dark").
std::optional<bool> DesktopPrefersDark();

// What DesktopPrefersDark answers while the settings portal holds `scheme` (its
// colour scheme as the portal states it, nothing when it states none): that, else
// the dark-variant hint of GTK_THEME. Asks nobody.
std::optional<bool> PreferenceWithPortalScheme(std::optional<bool> scheme);

} // namespace qt
