// The program's process entry, called by the executable's main once the platform is attached to
// the desktop and the markup loader and glue are installed: runs the application on this (the
// UI) thread, and ends the program when the display goes away.
#pragma once

// Makes the application object (App), whose launch shows the main window and starts the core,
// and runs the UI loop. Closing the window normally ends the process inside the shutdown; should
// the loop end instead, the port mapping is let go here. Returns 0.
int wWinMain();

// The display is gone: says so on the standard error stream and ends the process with code 1,
// through the shutdown (the core's threads stopped first) once the core runs.
[[noreturn]] void EndOnDisplayLoss();
