// The receiving end of cross-process messages, driven with raw frames: malformed
// or oversized requests are dropped without harm, a silent client holds up no one,
// and only a private folder of this user is used.
#include "ui_thread.h"

#include "support/scoped_environment.h"

#include "win32/ipc_frame.h"
#include "win32/messages.h"
#include "win32/private_folder.h"
#include "win32/window_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace win32;
using namespace win32::detail;

namespace {

// Registered at static initialization. Receiver answers it with wParam * 100 + lParam, so the
// wParam 4 and lParam 2 of EchoRequest give 402.
const UINT kEcho = RegisterWindowMessageW(u"Harrowmere.WindowingTest.Echo");
// Receiver fills this on each WM_COPYDATA; it outlives each test, so the tests that inspect it
// clear it first.
std::vector<std::string> g_copies;

LRESULT Receiver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEcho)
        return static_cast<LRESULT>(wParam) * 100 + lParam;
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_copies.emplace_back(static_cast<const char*>(copy->lpData), copy->cbData);
        return static_cast<LRESULT>(copy->dwData);
    }
    if (message == WM_USER + 1)
        ADD_FAILURE() << "a private message crossed from another process";
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class RawClient {
  public:
    // Connects to this process's own receiver socket, whose name comes from the message folder,
    // the process id and the process tag. address is zeroed first, so copying at most sun_path
    // size minus one keeps the path terminated.
    RawClient() {
        const std::string path =
            MessageFolder() + "/" +
            ipc::SocketName(static_cast<std::uint32_t>(::getpid()), CurrentProcessTag());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool Connected() const { return connected_; }
    void Write(const void* data, std::size_t size) {
        // MSG_NOSIGNAL makes a write to a connection the receiver has already closed return an
        // error instead of raising SIGPIPE and ending the test run.
        ASSERT_EQ(::send(fd_, data, size, MSG_NOSIGNAL), static_cast<ssize_t>(size));
    }
    void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }
    // The reply, or nothing when the receiver closed the connection without one.
    std::optional<ipc::ReplyFrame> Reply() {
        ipc::ReplyFrame reply;
        std::size_t got = 0;
        // A stream socket may deliver the reply in pieces, so recv repeats until the whole frame
        // is in; a return of 0 or less before that means the receiver closed without a full reply.
        while (got < sizeof reply) {
            const ssize_t n =
                ::recv(fd_, reinterpret_cast<char*>(&reply) + got, sizeof reply - got, 0);
            if (n <= 0)
                return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return reply;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// A Send request for kEcho; the other header fields keep their defaults, which the malformed cases
// below spoil one at a time.
ipc::RequestHeader EchoRequest(HWND target) {
    ipc::RequestHeader header;
    header.kind = static_cast<std::uint16_t>(ipc::Kind::Send);
    header.target = reinterpret_cast<std::uintptr_t>(target);
    header.message = kEcho;
    header.wParam = 4;
    header.lParam = 2;
    return header;
}

// Each call opens a fresh connection, so it also checks that the receiver still accepts new
// clients after whatever happened before.
void ExpectEchoReply(HWND target, std::uint32_t delivered, LRESULT result) {
    RawClient client;
    ASSERT_TRUE(client.Connected());
    const auto header = EchoRequest(target);
    client.Write(&header, sizeof header);
    const auto reply = client.Reply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->delivered, delivered);
    EXPECT_EQ(reply->result, result);
}

void ExpectEchoWorks(HWND target) {
    ExpectEchoReply(target, 1, 402);
}

TEST(MessageReceiver, DeliversAWellFormedRequestToTheWindowsThread) {
    UiThread ui(&Receiver);
    ExpectEchoWorks(ui.Window());
}

TEST(MessageReceiver, DeliversACopyOfWmCopyDataData) {
    g_copies.clear();
    UiThread ui(&Receiver);
    RawClient client;
    ASSERT_TRUE(client.Connected());
    ipc::RequestHeader header;
    header.kind = static_cast<std::uint16_t>(ipc::Kind::Send);
    header.target = reinterpret_cast<std::uintptr_t>(ui.Window());
    header.message = WM_COPYDATA;
    // The five data bytes follow the header in a second write, so the receiver has to collect both
    // before delivering. Receiver returns dwData, so 77 comes back.
    header.flags = ipc::kHasCopyData;
    header.dwData = 77;
    header.cbData = 5;
    client.Write(&header, sizeof header);
    client.Write("hello", 5);
    const auto reply = client.Reply();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->result, 77);
    ASSERT_EQ(g_copies.size(), 1u);
    EXPECT_EQ(g_copies[0], "hello");
}

TEST(MessageReceiver, DropsMalformedAndOversizedRequestsAndKeepsServing) {
    g_copies.clear();
    UiThread ui(&Receiver);
    struct Case {
        const char* what;
        std::function<void(ipc::RequestHeader&)> spoil;
        std::size_t bytesSent; // of the header; the rest is never sent
    };
    const Case cases[] = {
        {"bad magic", [](auto& h) { h.magic = 0x12345678; }, sizeof(ipc::RequestHeader)},
        {"other version", [](auto& h) { h.version = 9; }, sizeof(ipc::RequestHeader)},
        {"unknown kind", [](auto& h) { h.kind = 42; }, sizeof(ipc::RequestHeader)},
        {"private message", [](auto& h) { h.message = WM_USER + 1; }, sizeof(ipc::RequestHeader)},
        {"data on another message", [](auto& h) { h.cbData = 4; }, sizeof(ipc::RequestHeader)},
        {"oversized copy data",
         [](auto& h) {
             h.message = WM_COPYDATA;
             h.flags = ipc::kHasCopyData;
             h.cbData = MAX_COPYDATA_BYTES + 1;
         },
         sizeof(ipc::RequestHeader)},
        {"copy data shorter than announced",
         [](auto& h) {
             h.message = WM_COPYDATA;
             h.flags = ipc::kHasCopyData;
             h.cbData = 100;
         },
         sizeof(ipc::RequestHeader)},
        {"copy data without its structure",
         [](auto& h) {
             h.message = WM_COPYDATA;
             h.lParam = 0;
         },
         sizeof(ipc::RequestHeader)},
        {"truncated header", [](auto&) {}, 20},
    };
    // Each spoiled header is written, then writing is shut down so the receiver sees the end of
    // input instead of waiting for bytes that never come. The connection must close without a
    // reply and without calling Receiver.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client;
        ASSERT_TRUE(client.Connected());
        auto header = EchoRequest(ui.Window());
        c.spoil(header);
        client.Write(&header, c.bytesSent);
        client.ShutdownWrite();
        EXPECT_FALSE(client.Reply().has_value());
    }
    {
        // 300 bytes of a fixed pattern that is no valid header are written without shutting down,
        // and they still have to end in a closed connection with no reply.
        RawClient garbage;
        std::vector<unsigned char> noise(300);
        for (std::size_t i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<unsigned char>(i * 37 + 11);
        garbage.Write(noise.data(), noise.size());
        EXPECT_FALSE(garbage.Reply().has_value());
    }
    // None of the spoiled WM_COPYDATA requests may have reached Receiver, and a normal echo
    // afterwards must still answer 402.
    EXPECT_TRUE(g_copies.empty());
    ExpectEchoWorks(ui.Window());
}

TEST(MessageReceiver, ASilentClientDoesNotHoldUpOthers) {
    UiThread ui(&Receiver);
    RawClient silent;
    ASSERT_TRUE(silent.Connected());
    auto header = EchoRequest(ui.Window());
    // Only 10 bytes of the header arrive and this connection stays open; the two echoes on new
    // connections must still be answered while it waits.
    silent.Write(&header, 10); // a partial request, then nothing
    ExpectEchoWorks(ui.Window());
    ExpectEchoWorks(ui.Window());
}

TEST(MessageReceiver, ARequestForNoWindowIsAnsweredWithZero) {
    // The reply carries delivered 0 together with result 0, which tells it apart from a delivered
    // message whose procedure returned 0.
    UiThread ui(&Receiver);
    // The next serial: no such window.
    ExpectEchoReply(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(ui.Window()) + 1), 0, 0);
}

TEST(MessageFolder, IsPrivateToTheUserAndRefusedOtherwise) {
    const std::string own = MessageFolder();
    ASSERT_FALSE(own.empty());
    struct stat info {};
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    // lstat checks the folder itself, not a link target: it must be owned by the effective user
    // and allow read, write and search to the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // Next comes an impostor: a harrowmere directory open to others, under another runtime
    // directory.
    const std::string saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string other = saved + "/other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    // The mode given to mkdir is reduced by the umask, so the chmod afterwards sets 0755 exactly.
    ASSERT_EQ(::mkdir((other + "/harrowmere").c_str(), 0755), 0);
    ::chmod((other + "/harrowmere").c_str(), 0755);
    {
        testsupport::ScopedEnvironment otherRuntime("XDG_RUNTIME_DIR", other);
        EXPECT_EQ(MessageFolder(), "");
        // A link to a private folder is refused as well.
        ::rmdir((other + "/harrowmere").c_str());
        // The replacement is a symbolic link to this user's real private folder, and MessageFolder
        // has to refuse it too rather than follow it.
        ASSERT_EQ(::symlink(own.c_str(), (other + "/harrowmere").c_str()), 0);
        EXPECT_EQ(MessageFolder(), "");
    }
    // Leaving the scope restores XDG_RUNTIME_DIR, so the original folder is found again.
    EXPECT_EQ(MessageFolder(), own);
    EXPECT_FALSE(IsPrivateFolder(other + "/harrowmere"));
    EXPECT_FALSE(IsPrivateFolder("/tmp"));
}

} // namespace
