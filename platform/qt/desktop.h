// Attaches Harrowmere's platform layer to the Linux desktop through Qt: the
// element presenter, the UI loop, dialogs, the notification-area icon, desktop
// notifications, the file manager, the title bar and the colour scheme.
#pragma once

#include "qt/presenter.h"

#include <memory>

namespace qt {

class UiThreadBridge;
class QtTrayBackend;
class ColourSchemeWatch;

struct DesktopOptions {
    // Refuse tray icons where the desktop has no notification area (the window
    // is minimised instead of hidden). Tests switch this off to click icons.
    bool requireDesktopTray = true;
};

// Made on the UI thread after the QApplication; undoes everything it installed
// when destroyed.
class DesktopSession {
  public:
    explicit DesktopSession(DesktopOptions options = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    QtPresenter& Presenter() { return *presenter_; }
    QtTrayBackend& Tray() { return *tray_; }

  private:
    std::unique_ptr<UiThreadBridge> bridge_;
    std::shared_ptr<QtPresenter> presenter_;
    std::shared_ptr<QtTrayBackend> tray_;
    std::unique_ptr<ColourSchemeWatch> colourScheme_;
};

} // namespace qt
