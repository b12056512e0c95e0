/*
 * Sends an app notification to the desktop notification service. A notification without texts
 * sends nothing; otherwise the first text is the title and the rest form the body.
 */
#include "qt/notification_backend.h"

#include "qt/desktop_bus.h"
#include "qt/qt_text.h"

#include <QStringList>

namespace qt {

bool QtNotificationBackend::IsSupported() {
    return NotificationServiceAvailable();
}

void QtNotificationBackend::Show(const xaml::AppNotification& notification) {
    const auto& texts = notification.Texts();
    if (texts.empty())
        return;
    QStringList body;
    // When there is a single text, the body is empty.
    for (std::size_t i = 1; i < texts.size(); ++i)
        body << ToQString(texts[i]);
    // The icon as the installed program's icon theme names it.
    SendNotification(ToQString(texts.front()), body.join(QLatin1Char('\n')),
                     QString::fromLatin1(kDesktopEntry));
}

} // namespace qt
