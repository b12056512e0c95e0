// Harrowmere's executable: attaches the platform to the desktop through Qt, installs the markup
// runtime (the loader and the glue through which App and MainWindow load and connect their
// markup), then runs the program's process entry on this (the UI) thread.
#include "markup/glue_hooks.h"
#include "qt/desktop.h"
#include "qt/display_loss.h"
#include "shell/process_entry.h"
#include "win32/process.h"
#include "win32/termination.h"
#include "xaml/markup_loader.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    // A request to end the program (SIGTERM, SIGINT, SIGHUP) that comes while it starts is kept
    // until its window can be closed, so it never ends half started.
    win32::HoldTerminationRequests();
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
    qt::SetDisplayLostHandler(&EndOnDisplayLoss);
    xaml::InstallMarkupLoader();
    markup::InstallGlue();
    return wWinMain();
}
