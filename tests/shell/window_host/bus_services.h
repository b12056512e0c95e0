// Stand-ins for the desktop's notification service (org.freedesktop.Notifications) and file
// manager (org.freedesktop.FileManager1) on a private D-Bus session bus that the test starts.
// They answer from a thread of their own, so a call that blocks the test's main thread (the
// UI thread, as the program makes it) is still answered.
#pragma once

#include "qt_test_support.h"

#include <QStringList>
#include <QThread>

#include <memory>
#include <utility>
#include <vector>

namespace hosttest {

class FakeNotifications;
class FakeFileManager;

class BusServices {
  public:
    // Starts the bus (DBUS_SESSION_BUS_ADDRESS points at it) and registers both services.
    BusServices();
    ~BusServices();
    BusServices(const BusServices&) = delete;
    BusServices& operator=(const BusServices&) = delete;

    // The (summary, body) of every notification received, in order.
    std::vector<std::pair<QString, QString>> Notifications() const;
    // Every address the file manager was asked to show, in order.
    QStringList ShownItems() const;

  private:
    qt_test::PrivateSessionBus bus_;
    QThread thread_;
    std::unique_ptr<FakeNotifications> notifications_;
    std::unique_ptr<FakeFileManager> fileManager_;
};

} // namespace hosttest
