/*
 * Creates the process's single QApplication, hands its destruction to a GoogleTest global
 * environment, and routes the wait helpers' pump through Qt's event processing. OnNextModal polls
 * for a dialog and acts on it, which needs qApp, so EnsureApplication comes first.
 * PrivateSessionBus spawns dbus-daemon, reads the address it prints through a pipe, and publishes
 * it in DBUS_SESSION_BUS_ADDRESS until the destructor stops the daemon.
 */
#include "support/qt_application.h"

#include "support/wait.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Owns the process's QApplication and ends it when the test program's tests
// have run, before static objects go away.
class ApplicationEnvironment final : public ::testing::Environment {
  public:
    std::unique_ptr<QApplication> application;
    void TearDown() override {
        // The pump is cleared first so no later wait calls processEvents on a destroyed
        // application.
        SetEventLoopPump(nullptr);
        application.reset();
    }
};

ApplicationEnvironment* g_environment = nullptr;

} // namespace

void EnsureApplication(const char* platform) {
    // A repeated call returns here and ignores its platform argument; after TearDown the
    // application is null and a call would make a new one.
    if (g_environment && g_environment->application)
        return;
    if (!g_environment) {
        g_environment = new ApplicationEnvironment; // owned by GoogleTest from here
        ::testing::AddGlobalTestEnvironment(g_environment);
    }
    // An existing QT_QPA_PLATFORM wins over the argument.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", platform, 1);
    // Static because QApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "harrowmere-ui-qt-tests";
    static char* argv[] = {name, nullptr};
    g_environment->application = std::make_unique<QApplication>(argc, argv);
    // Each pump handles pending events for at most 20 ms.
    SetEventLoopPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
}

void OnNextModal(const char* className, std::function<void(QWidget*)> act) {
    // Checks every 10 ms with no time limit until a matching modal appears or qApp goes.
    auto* timer = new QTimer(qApp); // deletes itself once it acted
    QObject::connect(timer, &QTimer::timeout, timer, [timer, className, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits(className))
            return;
        // Stopping before act keeps a nested event loop inside act from firing the timer again.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(10);
}

namespace {

// A session bus that also admits clients which cannot prove their user.
constexpr char kAnyUserBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <auth>ANONYMOUS</auth>
  <allow_anonymous/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus(BusClients clients) {
    std::string configuration = "--session";
    // AnyUser swaps the standard session configuration for the anonymous-admitting file written
    // into the sandbox.
    if (clients == BusClients::AnyUser)
        configuration =
            "--config-file=" + configFolder_.Write("bus.conf", kAnyUserBusConfig).string();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon writes its address into the pipe end it inherits.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The daemon is told the descriptor number of the write end, which it inherits because the
    // pipe has no close-on-exec.
    std::string print = "--print-address=" + std::to_string(pipeEnds[1]);
    char program[] = "dbus-daemon";
    char nofork[] = "--nofork";
    char* argv[] = {program, configuration.data(), nofork, print.data(), nullptr};
    const int spawned = posix_spawnp(&pid_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets the read loop see end-of-file if the daemon exits
    // without printing.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("dbus-daemon could not be started");
    }
    std::string line;
    char c = 0;
    // Reads byte by byte up to the first newline or end-of-file, so only the address line is
    // taken.
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(pipeEnds[0]);
    if (line.empty())
        throw std::runtime_error("dbus-daemon printed no address");
    address_ = QString::fromStdString(line);
    // Clients started after this, including child programs, connect to this bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", line.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // waitpid is retried on EINTR so the daemon is reaped before the object goes.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

} // namespace testsupport
