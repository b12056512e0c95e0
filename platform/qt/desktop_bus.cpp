/*
 * Reaches desktop services through blocking method calls on the session bus. The helper Call turns
 * any failure (no bus, an error reply, a timeout) into an empty answer, which the public functions
 * report as false or as no preference. The colour scheme arrives two ways: DesktopPrefersDark asks
 * the settings portal once, while ColourSchemeWatch listens for its SettingChanged signal and
 * hands each new colour-scheme value to its callback. Both decode the value with SchemeIsDark, and
 * DesktopPrefersDark falls back to GTK_THEME through PreferenceWithPortalScheme.
 */
#include "qt/desktop_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstdlib>

namespace qt {

namespace {

// Upper bound, in milliseconds, on each blocking call; a service that does not answer in time
// counts as absent.
constexpr int kCallTimeoutMs = 2000;

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSettingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char kAppearanceNamespace[] = "org.freedesktop.appearance";
constexpr char kColourSchemeKey[] = "color-scheme";
// ColourSchemeWatch::OnSettingChanged as SLOT() names it (a slot, its normalised signature).
constexpr char kSettingChangedSlot[] = "1OnSettingChanged(QString,QString,QDBusVariant)";

// Blocks until the reply comes or the timeout passes; an error reply, a timeout and a disconnected
// bus all give nothing, so callers learn only whether the call succeeded.
std::optional<QDBusMessage> Call(const QString& service, const QString& path,
                                 const QString& interface, const QString& method,
                                 const QList<QVariant>& arguments = {}) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

// Unwraps variants inside variants (the portal wraps its answer twice).
QVariant Unwrap(QVariant value) {
    // Peels one QDBusVariant per pass until the value is a plain type: a variant holding a variant
    // holding a uint comes out as that uint after two passes.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// The portal's colour-scheme value: 1 prefers dark, 2 light, anything else states nothing.
std::optional<bool> SchemeIsDark(const QVariant& value) {
    bool ok = false;
    // A value that does not convert to an unsigned number, such as a string, leaves ok false and
    // so states nothing.
    const uint scheme = Unwrap(value).toUInt(&ok);
    if (ok && scheme == 1)
        return true;
    if (ok && scheme == 2)
        return false;
    return std::nullopt;
}

} // namespace

bool NotificationServiceAvailable() {
    return Call(kNotificationsService, kNotificationsPath, kNotificationsService,
                QStringLiteral("GetServerInformation"))
        .has_value();
}

bool SendNotification(const QString& title, const QString& body, const QString& iconName) {
    // The desktop entry ties the notification to the program (its name, icon and settings).
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry)}};
    // The arguments follow the Notify call of the notifications specification: application name, a
    // replaces-id of 0 for a new notification, icon, summary, body, no actions, the hints, and an
    // expiry of -1 that leaves the timeout to the server.
    const QList<QVariant> arguments{QStringLiteral("Harrowmere"),
                                    QVariant::fromValue(static_cast<uint>(0)),
                                    iconName,
                                    title,
                                    body,
                                    QStringList(),
                                    hints,
                                    QVariant::fromValue(-1)};
    return Call(kNotificationsService, kNotificationsPath, kNotificationsService,
                QStringLiteral("Notify"), arguments)
        .has_value();
}

bool ShowItemInFileManager(const std::string& path) {
    const QString address = QUrl::fromLocalFile(QString::fromStdString(path)).toString();
    // The path travels as a file URL; the empty second argument is the startup id.
    return Call(QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"),
                {QStringList{address}, QString()})
        .has_value();
}

ColourSchemeWatch::ColourSchemeWatch(std::function<void(std::optional<bool>)> changed)
    : changed_(std::move(changed)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is connected, watching_ stays false and the callback is never
    // called.
    if (!bus.isConnected())
        return;
    // The slot's argument types are known to the bus only once registered.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    // From any sender: the portal's well-known name may be taken after the program started.
    watching_ = bus.connect(QString(), QString::fromLatin1(kPortalPath),
                            QString::fromLatin1(kSettingsInterface),
                            QStringLiteral("SettingChanged"), this, kSettingChangedSlot);
}

ColourSchemeWatch::~ColourSchemeWatch() {
    // Disconnects only what the constructor connected, with the same arguments.
    if (watching_)
        QDBusConnection::sessionBus().disconnect(
            QString(), QString::fromLatin1(kPortalPath), QString::fromLatin1(kSettingsInterface),
            QStringLiteral("SettingChanged"), this, kSettingChangedSlot);
}

void ColourSchemeWatch::OnSettingChanged(const QString& nameSpace, const QString& key,
                                         const QDBusVariant& value) {
    // Signals for other settings are ignored; a colour-scheme value other than 1 or 2 reaches the
    // callback as nothing.
    if (nameSpace == QString::fromLatin1(kAppearanceNamespace) &&
        key == QString::fromLatin1(kColourSchemeKey) && changed_)
        changed_(SchemeIsDark(value.variant()));
}

std::optional<bool> DesktopPrefersDark() {
    const auto reply =
        Call(QStringLiteral("org.freedesktop.portal.Desktop"), QString::fromLatin1(kPortalPath),
             QString::fromLatin1(kSettingsInterface), QStringLiteral("Read"),
             {QString::fromLatin1(kAppearanceNamespace), QString::fromLatin1(kColourSchemeKey)});
    std::optional<bool> scheme;
    // A failed call or an empty reply leaves the scheme empty, so the answer then rests on
    // GTK_THEME alone.
    if (reply && !reply->arguments().isEmpty())
        scheme = SchemeIsDark(reply->arguments().front());
    return PreferenceWithPortalScheme(scheme);
}

std::optional<bool> PreferenceWithPortalScheme(std::optional<bool> scheme) {
    if (scheme)
        return scheme;
    // The suffix is matched case-insensitively: "Adwaita:dark" gives true, "Adwaita:Light" false,
    // and "Adwaita" or an unset variable nothing.
    if (const char* gtkTheme = std::getenv("GTK_THEME")) {
        const QString theme = QString::fromLocal8Bit(gtkTheme);
        if (theme.endsWith(QStringLiteral(":dark"), Qt::CaseInsensitive))
            return true;
        if (theme.endsWith(QStringLiteral(":light"), Qt::CaseInsensitive))
            return false;
    }
    return std::nullopt;
}

} // namespace qt
