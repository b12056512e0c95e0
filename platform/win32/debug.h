// Diagnostic output: the text the program writes "to the debugger" appears as
// one line on standard error.
#pragma once

#include "win32/types.h"

namespace win32 {

// Writes the text as one line (UTF-8) to standard error; a null text writes nothing.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

} // namespace win32
