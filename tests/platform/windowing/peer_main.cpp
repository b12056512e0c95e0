// The other process of the cross-process tests.
//   peer second <command line>     a second instance handing its command line over
//   peer window                    a window answering probes until standard input closes
//   peer copydata <hwnd> <tag> <text> [bytes]
//   peer send <hwnd> <message> <wParam> <lParam>
//   peer terminate                 a window that termination signals close: prints "ready",
//                                  then "closed" when WM_CLOSE destroys it; runs until killed
// Handles are written and read as hexadecimal numbers.
#include "instance_protocol.h"

#include "win32/message_loop.h"
#include "win32/messages.h"
#include "win32/termination.h"
#include "win32/text.h"
#include "win32/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace win32;

namespace {

constexpr const char16_t* kProbeName = u"Harrowmere.WindowingTest.Probe";

// Handles arrive as hexadecimal text, as the tests write them; strtoull with base 16 reads them
// without a 0x prefix.
HWND ParseHandle(const char* text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(text, nullptr, 16)));
}

// A probe is answered with wParam + lParam, so 40 and 2 give 42. For WM_COPYDATA it returns -1
// when no structure arrived, -2 when bytes were announced without a pointer, and otherwise the
// byte count, so the sender can tell each case apart. WM_USER + 1 answers 99, which differs from
// the 0 a sender sees when the message does not cross.
LRESULT PeerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RegisterWindowMessageW(kProbeName))
        return static_cast<LRESULT>(wParam) + lParam;
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!copy)
            return -1;
        return copy->lpData || copy->cbData == 0 ? static_cast<LRESULT>(copy->cbData) : -2;
    }
    if (message == WM_USER + 1)
        return 99;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunSecondInstance(const char* commandLine) {
    auto& self = instance_protocol::Current();
    self.message = RegisterWindowMessageW(instance_protocol::kName);
    self.isSecond = true;
    self.commandLine = Utf8ToUtf16(commandLine);
    self.window = CreateNativeWindow(&instance_protocol::Procedure);
    // The broadcast carries this window in wParam and lParam 0. The running instance is expected
    // to answer and to receive the command line as WM_COPYDATA before the broadcast returns;
    // handedOver and exit code 3 report whether that happened.
    SendMessageW(HWND_BROADCAST, self.message, reinterpret_cast<WPARAM>(self.window), 0);
    std::printf("handed-over=%d ignored=%d\n", self.handedOver ? 1 : 0, self.ownBroadcastsIgnored);
    return self.handedOver ? 0 : 3;
}

int RunWindow() {
    HWND window = CreateNativeWindow(&PeerProcedure);
    // The test reads this line before it sends anything, so the line is flushed at once rather
    // than left in the pipe's buffer.
    std::printf("%llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    std::fflush(stdout);
    auto queue = ThreadMessageQueue::ForCurrentThread();
    // Reading standard input until end or error blocks, so it runs on its own thread. The quit is
    // posted to the queue because PostQuitMessage has to run on the loop's thread. The queue is
    // captured by value, which keeps it alive for the detached thread.
    std::thread([queue] {
        char buffer[64];
        while (::read(0, buffer, sizeof buffer) > 0) {
        }
        queue->Post([] { PostQuitMessage(0); });
    }).detach();
    return RunMessageLoop();
}

int RunCopyData(char** args, int count) {
    if (count < 3)
        return 2;
    std::vector<char> data;
    // With a fourth argument, the text is replaced by that many 'x' bytes, given in decimal. The
    // tag in args[1] is read as hexadecimal, so "1234" becomes 0x1234.
    if (count >= 4)
        data.assign(std::strtoull(args[3], nullptr, 10), 'x');
    else
        data.assign(args[2], args[2] + std::strlen(args[2]));
    COPYDATASTRUCT copy{std::strtoull(args[1], nullptr, 16), static_cast<DWORD>(data.size()),
                        data.data()};
    const LRESULT result =
        SendMessageW(ParseHandle(args[0]), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    std::printf("%lld\n", static_cast<long long>(result));
    return 0;
}

int RunSend(char** args, int count) {
    if (count < 4)
        return 2;
    const LRESULT result =
        SendMessageW(ParseHandle(args[0]), static_cast<UINT>(std::strtoul(args[1], nullptr, 16)),
                     std::strtoull(args[2], nullptr, 10), std::strtoll(args[3], nullptr, 10));
    std::printf("%lld\n", static_cast<long long>(result));
    return 0;
}

LRESULT ClosingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        std::printf("closed\n");
        std::fflush(stdout);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam); // WM_CLOSE destroys the window
}

int RunTerminate() {
    HWND window = CreateNativeWindow(&ClosingProcedure);
    CloseWindowOnTermination(window);
    // "ready" is flushed only after the termination handler is set up, so the test can send its
    // signal as soon as it reads this line.
    std::printf("ready\n");
    std::fflush(stdout);
    return RunMessageLoop();
}

} // namespace

int main(int argc, char** argv) {
    // A missing mode, a "second" without its command line or an unknown mode all exit with 2;
    // every other mode gets only the arguments after the mode.
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "second" && argc >= 3)
        return RunSecondInstance(argv[2]);
    if (mode == "window")
        return RunWindow();
    if (mode == "copydata")
        return RunCopyData(argv + 2, argc - 2);
    if (mode == "send")
        return RunSend(argv + 2, argc - 2);
    if (mode == "terminate")
        return RunTerminate();
    return 2;
}
