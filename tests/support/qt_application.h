// The Qt side of tests that present elements or use desktop services through Qt: the
// process's QApplication (whose events PumpUntil then handles too), modal dialogs answered as
// they open, and a private D-Bus session bus.
#pragma once

#include "support/sandbox_folder.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <sys/types.h>

namespace testsupport {

// The process's QApplication on the given platform ("offscreen" unless the environment already
// chose one), made on first use and kept until the test program's tests have run. From then on
// PumpPending and PumpUntil handle Qt's events as well.
void EnsureApplication(const char* platform = "offscreen");

// Runs `act` on the next modal widget of the class `className` that opens (polling for it).
void OnNextModal(const char* className, std::function<void(QWidget*)> act);

// Who may connect to a private bus: processes of the test's own user, or also a program that
// the test runs as another user (in a user namespace of its own), which cannot prove its user
// to the bus and connects anonymously.
enum class BusClients { SameUser, AnyUser };

// A private D-Bus session bus (dbus-daemon started by the test, stopped with it);
// DBUS_SESSION_BUS_ADDRESS points at it.
class PrivateSessionBus {
  public:
    explicit PrivateSessionBus(BusClients clients = BusClients::SameUser);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    const QString& Address() const { return address_; }

  private:
    SandboxFolder configFolder_{"hm-bus"};
    pid_t pid_ = -1;
    QString address_;
};

} // namespace testsupport
