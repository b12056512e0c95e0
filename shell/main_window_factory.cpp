#include "shell/main_window_factory.h"

// The window class is not part of the program yet: there is no factory to make, so the
// activation lookup reports "Harrowmere.MainWindow" as not available and the type table's
// activator of the window fails. The window's own source replaces this definition.
rt::com_ptr<rt::IActivationFactory> MakeMainWindowFactory() {
    return nullptr;
}
