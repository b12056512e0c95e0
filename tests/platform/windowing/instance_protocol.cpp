/*
 * Passes a second instance's command line to the first through one registered message and
 * WM_COPYDATA, with all state in a single process-wide Instance updated under its mutex. lParam 0
 * carries the sender's window; a first instance answers with lParam 1, and the second then sends
 * its command line tagged kCommandLineTag.
 */
#include "instance_protocol.h"

#include "win32/window.h"

namespace instance_protocol {

using namespace win32;

Instance& Current() {
    static Instance instance;
    return instance;
}

std::vector<char16_t> HandOverBuffer(const std::u16string& commandLine) {
    // Five extra zero units keep the text terminated, and the byte count sent, size*2+10, covers
    // the whole buffer.
    std::vector<char16_t> buffer(commandLine.size() + 5, u'\0');
    std::copy(commandLine.begin(), commandLine.end(), buffer.begin());
    return buffer;
}

LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& self = Current();
    // Zero means no message was registered, and would otherwise match WM_NULL.
    if (message == self.message && self.message != 0) {
        if (lParam == 0) {
            if (self.isSecond) {
                std::lock_guard lock(self.mutex);
                ++self.ownBroadcastsIgnored;
                return 0;
            }
            SendMessageW(reinterpret_cast<HWND>(wParam), self.message,
                         reinterpret_cast<WPARAM>(hwnd), 1);
        } else if (lParam == 1) {
            auto buffer = HandOverBuffer(self.commandLine);
            COPYDATASTRUCT copy{kCommandLineTag,
                                static_cast<DWORD>(self.commandLine.size() * 2 + 10),
                                buffer.data()};
            SendMessageW(reinterpret_cast<HWND>(wParam), WM_COPYDATA, 0,
                         reinterpret_cast<LPARAM>(&copy));
            // The lock is taken after the synchronous send, so it is not held while the receiving
            // procedure locks the same mutex.
            std::lock_guard lock(self.mutex);
            self.handedOver = true;
        }
        return 0;
    }
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::lock_guard lock(self.mutex);
        if (!copy || copy->cbData == 0 || copy->dwData != kCommandLineTag || !copy->lpData) {
            ++self.foreignCopies;
            return TRUE;
        }
        const auto* text = static_cast<const char16_t*>(copy->lpData);
        std::u16string taken;
        // Copying stops at the first NUL or after cbData/2 units, whichever comes first.
        for (DWORD i = 0; i < copy->cbData / 2 && text[i]; ++i)
            taken.push_back(text[i]);
        self.received.push_back(taken);
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace instance_protocol
