#include "qt/notification_backend.h"

#include "qt/desktop_bus.h"
#include "qt/qt_text.h"

#include "win32/window.h"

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
    for (std::size_t i = 1; i < texts.size(); ++i)
        body << ToQString(texts[i]);
    const std::string icon = win32::IconImagePath(win32::LoadIconW(nullptr, u"ICON_1"));
    SendNotification(ToQString(texts.front()), body.join(QLatin1Char('\n')),
                     QString::fromStdString(icon));
}

} // namespace qt
