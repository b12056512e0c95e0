// The trace of work the core drops: where a request, a stored row or a notice is given up, one
// line on the debug output (standard error) says what was dropped and why; and, alike, where a
// torrent cannot read or write its files. The user sees nothing new; whoever runs the program
// from a terminal, and the tests, can tell what happened.
#pragma once

#include <string_view>

// Writes "Harrowmere dropped <what>: <why>" as one line (UTF-8 texts).
void TraceDropped(std::string_view what, std::string_view why);

// Writes "Harrowmere cannot use the files of <torrent>: <why>" as one line (UTF-8 texts).
void TraceFileError(std::string_view torrent, std::string_view why);
