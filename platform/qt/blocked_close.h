// The window manager's request to close a top-level window (WM_DELETE_WINDOW under X11) while a
// modal dialog over that window is open. Qt drops a close request for a window that a modal
// dialog blocks, so such a window could not be closed from its title bar while the dialog
// showed. The filter sees each request before Qt does and hands the window it names to a
// handler, which takes the request (true) when it closes that window itself; other requests go
// on to Qt as before. Where the desktop is not X11 it takes nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWindow>

#include <cstdint>
#include <functional>

namespace qt {

class BlockedCloseFilter final : public QAbstractNativeEventFilter {
  public:
    using Handler = std::function<bool(WId window)>;

    // Installs the filter on the application (which must exist) for its lifetime.
    explicit BlockedCloseFilter(Handler handler);
    ~BlockedCloseFilter() override;
    BlockedCloseFilter(const BlockedCloseFilter&) = delete;
    BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    Handler handler_;
    std::uint32_t protocolsAtom_ = 0;    // WM_PROTOCOLS
    std::uint32_t deleteWindowAtom_ = 0; // WM_DELETE_WINDOW
};

} // namespace qt
