#include "shell/process_entry.h"

#include "core/core_start.h"
#include "core/upnp.h"
#include "shell/app.h"
#include "shell/window_host.h"
#include "win32/process.h"

#include <cstdio>

int wWinMain() {
    // Read while the window is made, on threads of their own.
    ReadCommandLineFilesAhead();
    xaml::Application::Start(rt::ApplicationInitializationCallback(
        [](const rt::com_ptr<rt::IApplicationInitializationCallbackParams>&) {
            rt::make<App>(); // the platform keeps the application alive
        }));
    StopPortMapping();
    return 0;
}

void EndOnDisplayLoss() {
    std::fputs("Harrowmere lost the connection to the display and ends.\n", stderr);
    if (g_isRunningInstance.Get())
        Shutdown(1);
    win32::ExitProcess(1);
}
