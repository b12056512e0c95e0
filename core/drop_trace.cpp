#include "core/drop_trace.h"

#include "core/text.h"
#include "win32/debug.h"

#include <string>

void TraceDropped(std::string_view what, std::string_view why) {
    std::string line = "Harrowmere dropped ";
    line.append(what).append(": ").append(why);
    std::u16string wide;
    Utf8ToWide(wide, line.c_str());
    win32::OutputDebugStringW(wide.c_str());
}
