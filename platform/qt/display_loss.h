// Losing the display. When its connection to the X server breaks, Qt reports "The X11
// connection broke" and ends the process at once with exit(1), from inside its event
// processing on the UI thread: static objects are destroyed while the program's other
// threads still use them. A handler set here runs first, on the UI thread, right after that
// report, so the program can stop its threads and end the process itself.
#pragma once

#include <functional>

namespace qt {

// Sets the handler (null removes it). It should end the process; when it returns, Qt ends
// the process as before. Made on the UI thread after the QApplication.
void SetDisplayLostHandler(std::function<void()> handler);

} // namespace qt
