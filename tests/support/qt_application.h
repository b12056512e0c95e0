// The Qt side of tests that present elements or use desktop services through Qt: the
// process's QApplication (whose events PumpUntil then handles too), modal dialogs answered as
// they open, and a private D-Bus session bus.
#pragma once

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

// A private D-Bus session bus (dbus-daemon started by the test, stopped with it);
// DBUS_SESSION_BUS_ADDRESS points at it.
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    const QString& Address() const { return address_; }

  private:
    pid_t pid_ = -1;
    QString address_;
};

} // namespace testsupport
