// Receives window messages from other processes of this user: one listening socket
// per process, one short-lived thread per connection, so a slow or broken client
// never holds up the others.
#include "win32/ipc_frame.h"
#include "win32/window_internal.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win32::detail {

namespace {

using namespace std::chrono_literals;

constexpr auto kRequestTimeLimit = 5s; // a client must deliver its whole request within this
constexpr auto kReplyTimeLimit = 5s;
constexpr int kMaxConnections = 64;

struct Listener {
    std::mutex mutex;
    bool tried = false;
    bool listening = false;
    std::string path;
    std::atomic<int> connections{0};
};

Listener& TheListener() {
    return Immortal<Listener>();
}

// Removes the socket file when the process ends normally; after a crash the next
// sender finds it refusing connections and removes it.
struct SocketFileRemover {
    std::string path;
    ~SocketFileRemover() {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};
SocketFileRemover g_socketFile;

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

ipc::ReplyFrame Deliver(const ipc::RequestHeader& header, std::vector<std::byte>& data) {
    ipc::ReplyFrame reply;
    const HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(header.target));
    COPYDATASTRUCT copy{header.dwData, header.cbData, header.cbData ? data.data() : nullptr};
    const LPARAM lParam =
        header.message == WM_COPYDATA
            ? ((header.flags & ipc::kHasCopyData) ? reinterpret_cast<LPARAM>(&copy) : 0)
            : static_cast<LPARAM>(header.lParam);
    switch (static_cast<ipc::Kind>(header.kind)) {
    case ipc::Kind::Send:
        if (IsHandleOfThisProcess(target) && IsWindowOfThisProcess(target)) {
            reply.delivered = 1;
            reply.result = SendWithinProcess(target, header.message, header.wParam, lParam);
        }
        break;
    case ipc::Kind::Broadcast:
        for (HWND window : TopLevelWindows()) {
            copy = {header.dwData, header.cbData, header.cbData ? data.data() : nullptr};
            SendWithinProcess(window, header.message, header.wParam, lParam);
            reply.delivered = 1;
        }
        break;
    case ipc::Kind::Probe:
        reply.delivered = IsHandleOfThisProcess(target) && IsWindowOfThisProcess(target) ? 1 : 0;
        break;
    }
    return reply;
}

void ServeConnection(int fd) {
    struct Closer {
        int fd;
        ~Closer() {
            ::close(fd);
            --TheListener().connections;
        }
    } closer{fd};
    if (!PeerIsThisUser(fd))
        return;
    const auto deadline = std::chrono::steady_clock::now() + kRequestTimeLimit;
    ipc::RequestHeader header;
    if (!ipc::ReadExact(fd, &header, sizeof header, deadline) || !ipc::IsAcceptable(header))
        return;
    // Two zero bytes past the data, so a text reader that ignores cbData still stops.
    std::vector<std::byte> data(header.cbData + 2u);
    if (header.cbData && !ipc::ReadExact(fd, data.data(), header.cbData, deadline))
        return;
    const ipc::ReplyFrame reply = Deliver(header, data);
    ipc::WriteExact(fd, &reply, sizeof reply, std::chrono::steady_clock::now() + kReplyTimeLimit);
}

void AcceptLoop(int listening) {
    auto& listener = TheListener();
    for (;;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(50ms);
            continue;
        }
        if (++listener.connections > kMaxConnections) {
            --listener.connections;
            ::close(fd);
            continue;
        }
        try {
            std::thread(ServeConnection, fd).detach();
        } catch (const std::system_error&) {
            --listener.connections;
            ::close(fd);
        }
    }
}

bool Bind(int fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

bool EnsureListening() {
    auto& listener = TheListener();
    std::lock_guard lock(listener.mutex);
    if (listener.tried)
        return listener.listening;
    listener.tried = true;
    const std::string folder = MessageFolder();
    if (folder.empty())
        return false;
    const std::string name =
        ipc::SocketName(static_cast<std::uint32_t>(::getpid()), CurrentProcessTag());
    const std::string path = folder + "/" + name;
    const std::string staging = folder + "/" + name + ".new";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Bound under a staging name and renamed once listening, so a sender never
    // mistakes a socket that is still being set up for one left by a dead process.
    if (!Bind(fd, staging) || ::chmod(staging.c_str(), 0600) != 0 || ::listen(fd, 64) != 0 ||
        ::rename(staging.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "window messages: cannot listen at %s: %s\n", path.c_str(),
                     std::strerror(errno));
        ::unlink(staging.c_str());
        ::close(fd);
        return false;
    }
    try {
        std::thread(AcceptLoop, fd).detach();
    } catch (const std::system_error&) {
        ::unlink(path.c_str());
        ::close(fd);
        return false;
    }
    listener.path = path;
    g_socketFile.path = path;
    listener.listening = true;
    return true;
}

} // namespace win32::detail
