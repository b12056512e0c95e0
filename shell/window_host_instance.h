// The single-instance hand-over as MainWndProc runs it: the answers to the registered instance
// message and the taking of a handed-over command line. Internal to the window host.
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

// The instance message. lParam 0: a new instance (its window in wParam) announces itself; the
// running instance asks it for its command line. lParam 1: the running instance (its window in
// wParam) asks this second instance for its command line, which is sent to it as WM_COPYDATA.
// Anything else, and an announcement that does not reach the running instance, is ignored.
void AnswerInstanceMessage(win32::HWND hwnd, win32::WPARAM wParam, win32::LPARAM lParam);

// A WM_COPYDATA: when it carries a command line (tag CDS_COMMANDLINE, data present) and this is
// the running instance, adds the magnet link or the .torrent file it names and returns true;
// otherwise returns false and adds nothing. The text ends at its first NUL and never reaches beyond
// cbData.
bool TakeHandedOverCommandLine(const win32::COPYDATASTRUCT& copy);
