/*
 * Builds each trace line as start, item and reason in UTF-8, then converts it once to UTF-16 for
 * the debug output.
 */
#include "core/drop_trace.h"

#include "core/text.h"
#include "win32/debug.h"

#include <string>

namespace {

void TraceLine(std::string_view start, std::string_view what, std::string_view why) {
    std::string line(start);
    // For example, TraceDropped("row 7", "unreadable") gives "Harrowmere dropped row 7:
    // unreadable".
    line.append(what).append(": ").append(why);
    std::u16string wide;
    Utf8ToWide(wide, line.c_str());
    win32::OutputDebugStringW(wide.c_str());
}

} // namespace

void TraceDropped(std::string_view what, std::string_view why) {
    TraceLine("Harrowmere dropped ", what, why);
}

void TraceFileError(std::string_view torrent, std::string_view why) {
    TraceLine("Harrowmere cannot use the files of ", torrent, why);
}
