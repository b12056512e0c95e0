// Stand-ins for the desktop's notification service (org.freedesktop.Notifications) and file
// manager (org.freedesktop.FileManager1) on a private D-Bus session bus that the test starts.
// They answer from a thread of their own, so a call that blocks the test's main thread (the
// UI thread, as the program makes it) is still answered. The test's QApplication must exist.
#pragma once

#include "support/qt_application.h"

#include <QStringList>
#include <QThread>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class FakeNotifications;
class FakeFileManager;

class StandInServices {
  public:
    // Starts the bus (DBUS_SESSION_BUS_ADDRESS points at it) for `clients` and registers both
    // services.
    explicit StandInServices(BusClients clients = BusClients::SameUser);
    ~StandInServices();
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    // The bus's address, for the environment of a program that is to use it.
    std::string Address() const { return bus_.Address().toStdString(); }

    // The (summary, body) of every notification received, in order.
    std::vector<std::pair<QString, QString>> Notifications() const;
    // Every address the file manager was asked to show, in order.
    QStringList ShownItems() const;

  private:
    PrivateSessionBus bus_;
    QThread thread_;
    std::unique_ptr<FakeNotifications> notifications_;
    std::unique_ptr<FakeFileManager> fileManager_;
};

} // namespace testsupport
