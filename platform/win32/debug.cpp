/*
 * Writes debug text to standard error as one line, adding a newline when it lacks one and
 * converting wide text to UTF-8 first.
 */
#include "win32/debug.h"

#include "win32/text.h"

#include <string>

#include <unistd.h>

namespace win32 {

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr)
        return;
    std::string line(text);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    // One write per line, so lines of different threads do not interleave.
    const char* data = line.data();
    std::size_t left = line.size();
    // Loops because write may take only part of the buffer; a failed or zero-length write abandons
    // the rest without reporting it.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

void OutputDebugStringW(LPCWSTR text) {
    if (text == nullptr)
        return;
    OutputDebugStringA(Utf16ToUtf8(text).c_str());
}

} // namespace win32
