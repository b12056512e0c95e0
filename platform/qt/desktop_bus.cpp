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

constexpr int kCallTimeoutMs = 2000;

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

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
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

bool NotificationServiceAvailable() {
    return Call(kNotificationsService, kNotificationsPath, kNotificationsService,
                QStringLiteral("GetServerInformation"))
        .has_value();
}

bool SendNotification(const QString& title, const QString& body, const QString& iconPath) {
    const QList<QVariant> arguments{QStringLiteral("Harrowmere"),
                                    QVariant::fromValue(static_cast<uint>(0)),
                                    iconPath,
                                    title,
                                    body,
                                    QStringList(),
                                    QVariantMap(),
                                    QVariant::fromValue(static_cast<int>(-1))};
    return Call(kNotificationsService, kNotificationsPath, kNotificationsService,
                QStringLiteral("Notify"), arguments)
        .has_value();
}

bool ShowItemInFileManager(const std::string& path) {
    const QString address = QUrl::fromLocalFile(QString::fromStdString(path)).toString();
    return Call(QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"),
                {QStringList{address}, QString()})
        .has_value();
}

std::optional<bool> DesktopPrefersDark() {
    const auto reply =
        Call(QStringLiteral("org.freedesktop.portal.Desktop"),
             QStringLiteral("/org/freedesktop/portal/desktop"),
             QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"),
             {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")});
    if (reply && !reply->arguments().isEmpty()) {
        bool ok = false;
        const uint scheme = Unwrap(reply->arguments().front()).toUInt(&ok);
        if (ok && scheme == 1)
            return true;
        if (ok && scheme == 2)
            return false;
    }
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
