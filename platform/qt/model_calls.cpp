#include "qt/model_calls.h"

#include "win32/debug.h"

#include <string>

namespace qt {

void TraceDroppedModelError(std::string_view where, std::string_view why) noexcept {
    try {
        std::string line = "Harrowmere presenter dropped an error of ";
        line.append(where).append(": ").append(why);
        win32::OutputDebugStringA(line.c_str());
    } catch (...) {
        // Out of memory for the line: the error goes untraced.
    }
}

} // namespace qt
