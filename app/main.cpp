// Harrowmere's process entry: attaches the platform to the desktop through Qt and runs the
// application on this (the UI) thread. Until the full main window exists, the application
// shows a status window that lists the torrents the core downloads and seeds.
#include "app/status_application.h"
#include "core/upnp.h"
#include "qt/desktop.h"
#include "win32/process.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    // Without a display (the copy that pkexec starts for a machine-wide registration has
    // none) the program still runs, drawing off screen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApplication(argc, argv);
    // Qt has taken its own options ("-style", "-platform", "-session" and their values) out of
    // argv: the program's command line is what is left.
    win32::SetProcessArguments(argc, argv);
    qt::DesktopSession desktop;
    xaml::Application::Start(rt::ApplicationInitializationCallback(
        [](const rt::com_ptr<rt::IApplicationInitializationCallbackParams>&) {
            rt::make<StatusApplication>(); // the platform keeps it alive
        }));
    g_portMapping.reset();
    return 0;
}
