// The dark title bar: the window system's dark-variant hint on a top-level
// window (the _GTK_THEME_VARIANT property under X11, which window managers and
// decorations read), and the Qt palette of the frame where Qt draws it.
#pragma once

class QWidget;

namespace qt {

// Sets or clears the hint on the widget's top-level window. False where the
// window system has no such hint (offscreen, Wayland without decorations).
bool ApplyDarkTitleBarHint(QWidget& window, bool dark);

// The hint as the window system holds it now (for checks): true for "dark".
bool ReadDarkTitleBarHint(QWidget& window);

} // namespace qt
