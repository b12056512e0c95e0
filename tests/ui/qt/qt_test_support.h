// Shared helpers of the Qt presenter and desktop-service tests.
#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

namespace qt_test {

// The process's QApplication on the given platform ("offscreen" unless the
// environment already chose one), made on first use and kept until exit.
void EnsureApplication(const char* platform = "offscreen");

// A private temporary folder, removed with everything in it afterwards.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Points XDG_RUNTIME_DIR (window sockets) and HOME (registry hives) at private
// folders for the test's lifetime.
class PrivateDesktopFolders {
  public:
    PrivateDesktopFolders();
    ~PrivateDesktopFolders();

  private:
    TemporaryFolder runtime_;
    TemporaryFolder home_;
};

// Handles Qt events and the UI thread's queue until `done` holds; false when a
// generous safety limit passed first (so a fault fails instead of hanging).
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));
// Runs `act` on the next modal widget of type W that opens (polling for it).
void OnNextModal(const char* className, std::function<void(QWidget*)> act);

// Handles what is pending now.
void PumpPending();

// A private D-Bus session bus (dbus-daemon started by the test, stopped with
// it); DBUS_SESSION_BUS_ADDRESS points at it.
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    const QString& Address() const { return address_; }

  private:
    pid_t pid_ = -1;
    QString address_;
};

} // namespace qt_test
