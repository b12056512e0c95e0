#include "core/text.h"

#include "win32/text.h"

#include <cstdarg>
#include <vector>

std::string& ToUtf8(StringPair& pair) {
    pair.u8.clear();
    const int needed =
        win32::WideCharToMultiByte(win32::CP_UTF8, 0, pair.w.c_str(), -1, nullptr, 0);
    if (needed <= 0)
        return pair.u8;
    // Slack beyond the counted size, zero-filled, so the text always ends in NUL.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 100, '\0');
    if (win32::WideCharToMultiByte(win32::CP_UTF8, 0, pair.w.c_str(), -1, buffer.data(),
                                   static_cast<int>(buffer.size())) > 0)
        pair.u8 = buffer.data();
    return pair.u8;
}

void Utf8ToWide(std::u16string& out, const char* text) {
    out.clear();
    if (text == nullptr)
        return;
    const int needed = win32::MultiByteToWideChar(win32::CP_UTF8, 0, text, -1, nullptr, 0);
    if (needed <= 0)
        return;
    std::vector<char16_t> buffer(static_cast<std::size_t>(needed) + 100, u'\0');
    if (win32::MultiByteToWideChar(win32::CP_UTF8, 0, text, -1, buffer.data(),
                                   static_cast<int>(buffer.size())) > 0)
        out = buffer.data();
}

std::u16string& FormatW(std::u16string& out, const char16_t* format, ...) {
    // out is set only at the end: an argument may be out's own text.
    va_list args;
    va_start(args, format);
    va_list countArgs;
    va_copy(countArgs, args);
    const int count = win32::_vscwprintf(format, countArgs);
    va_end(countArgs);
    // Ordinary messages fit the minimum size; longer ones get what they need.
    std::size_t size = count < 0 ? 0 : static_cast<std::size_t>(count) + 100;
    if (size < 8192)
        size = 8192;
    std::vector<char16_t> buffer(size, u'\0');
    if (count >= 0 && win32::vswprintf_s(buffer.data(), buffer.size(), format, args) < 0)
        buffer[0] = u'\0';
    va_end(args);
    out = buffer.data();
    return out;
}
