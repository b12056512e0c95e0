/*
 * Turns a registered message's name into its id, and routes SendMessageW by the kind of handle:
 * broadcast, special, this process or another process.
 */
#include "win32/messages.h"

#include "win32/window_internal.h"

#include <cstdint>

namespace win32 {

UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name)
        return 0;
    // FNV-1a over the UTF-16 units, ASCII letters folded to upper case, as the
    // names of registered messages are compared without regard to case.
    std::uint32_t hash = 2166136261u;
    for (const char16_t* p = name; *p; ++p) {
        char16_t unit = *p;
        if (unit >= u'a' && unit <= u'z')
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        // Each UTF-16 unit enters the hash as two bytes, low byte first, so a unit above 0xFF
        // changes the hash twice.
        for (int shift = 0; shift < 16; shift += 8) {
            hash ^= (std::uint32_t{unit} >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    const UINT span = REGISTERED_MESSAGE_LAST - REGISTERED_MESSAGE_FIRST + 1;
    // The span is 0x4000, so the result lands in 0xC000-0xFFFF; folding the high half in before
    // the modulo lets the upper hash bits shape the id too.
    return REGISTERED_MESSAGE_FIRST + (hash ^ (hash >> 16)) % span;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace detail;
    if (hwnd == HWND_BROADCAST) {
        for (HWND window : TopLevelWindows())
            SendWithinProcess(window, message, wParam, lParam);
        if (CrossesProcesses(message))
            BroadcastToOtherProcesses(message, wParam, lParam);
        return 0;
    }
    if (IsSpecialHandle(hwnd))
        return 0;
    if (IsHandleOfThisProcess(hwnd))
        return SendWithinProcess(hwnd, message, wParam, lParam);
    // A message that cannot cross to another process reaches nothing and answers 0.
    if (!CrossesProcesses(message))
        return 0;
    return SendToOtherProcess(hwnd, message, wParam, lParam);
}

} // namespace win32
