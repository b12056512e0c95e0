// App notifications shown as desktop notifications over D-Bus.
#pragma once

#include "xaml/app_notifications.h"

namespace qt {

class QtNotificationBackend final : public xaml::AppNotificationBackend {
  public:
    // True while a notification service answers on the session bus.
    bool IsSupported() override;
    // The first text is the title, the others the body (one per line).
    void Show(const xaml::AppNotification& notification) override;
};

} // namespace qt
