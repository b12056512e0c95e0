// Requests from outside to end the process: SIGTERM (a session ending, a service manager,
// `kill`), SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal closing). On Windows such
// a request reaches a desktop program as WM_CLOSE to its main window (as an end-task or a
// session end does), so the program closes the normal way; here the signals are turned into
// that same message.
#pragma once

#include "win32/types.h"

namespace win32 {

// From now on SIGTERM, SIGINT and SIGHUP no longer end the process at once: the first one that
// arrives is kept until CloseWindowOnTermination names the window it is to close, and then
// closes it. Called first thing at start, so that a request that comes while the program is
// still starting ends it the normal way once it has started, not half way.
void HoldTerminationRequests();

// From now on SIGTERM, SIGINT and SIGHUP send WM_CLOSE to `window`, handled on the window's own
// thread like any sent message, instead of ending the process at once; a request held since
// HoldTerminationRequests is sent now. A later call names another window; null gives the
// signals their default action back (a held request then ends the process the default way). A
// signal that arrives when the window no longer exists ends the process the default way.
void CloseWindowOnTermination(HWND window);

} // namespace win32
