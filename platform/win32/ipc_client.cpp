// Sends window messages to windows of other processes of this user.
#include "win32/file_descriptor.h"
#include "win32/ipc_frame.h"
#include "win32/window_internal.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace win32::detail {

namespace {

using namespace std::chrono_literals;

// Each phase gets this long: the whole request shares one deadline, and the reply gets a fresh one
// once the wait ends.
constexpr auto kTransferTimeLimit = 10s;

// Connects to a process's socket; -1 when it does not answer. A socket file that
// refuses connections belongs to a process that has ended: it is removed.
int Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED)
            ::unlink(path.c_str());
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The socket becomes non-blocking only after connect, so the connect itself waits as usual.
    return fd;
}

// One request and its reply. While waiting for the reply the calling thread still
// handles messages sent to its own windows (the receiver may send back to them).
bool Exchange(const std::string& path, const ipc::RequestHeader& header, const void* data,
              ipc::ReplyFrame& reply) {
    const FileDescriptor socket(Connect(path));
    if (socket.get() < 0)
        return false;
    // One deadline covers the header and the data together.
    const auto deadline = std::chrono::steady_clock::now() + kTransferTimeLimit;
    if (!ipc::WriteExact(socket.get(), &header, sizeof header, deadline) ||
        (header.cbData && !ipc::WriteExact(socket.get(), data, header.cbData, deadline)))
        return false;
    WaitForDescriptor(socket.get());
    // The reply gets its own deadline, counted from the end of the wait, and it counts only when
    // its magic matches.
    return ipc::ReadExact(socket.get(), &reply, sizeof reply,
                          std::chrono::steady_clock::now() + kTransferTimeLimit) &&
           reply.magic == ipc::kReplyMagic;
}

// The request for a message; false when it cannot cross (oversized data, or
// WM_COPYDATA without its structure).
bool MakeRequest(ipc::Kind kind, HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                 ipc::RequestHeader& header, const void*& data) {
    header.kind = static_cast<std::uint16_t>(kind);
    header.target = reinterpret_cast<std::uintptr_t>(target);
    header.message = message;
    header.wParam = wParam;
    data = nullptr;
    // Other messages send lParam as a number. WM_COPYDATA's lParam points into this process, so
    // the fields and data of its structure are sent instead.
    if (message != WM_COPYDATA) {
        header.lParam = lParam;
        return true;
    }
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!copy)
        return false;
    // A null data pointer means no data and cbData 0, whatever cbData says; the size limit is
    // checked only when there is data.
    if (copy->lpData && copy->cbData > MAX_COPYDATA_BYTES)
        return false;
    header.flags = ipc::kHasCopyData;
    header.dwData = copy->dwData;
    header.cbData = copy->lpData ? copy->cbData : 0;
    data = copy->lpData;
    return true;
}

std::string SocketPathOf(std::uint32_t processId, std::uint32_t processTag) {
    const std::string folder = MessageFolder();
    // No message folder gives an empty path, which every caller treats as unreachable.
    return folder.empty() ? std::string() : folder + "/" + ipc::SocketName(processId, processTag);
}

} // namespace

LRESULT SendToOtherProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto parts = SplitHandle(hwnd);
    const std::string path = SocketPathOf(parts.processId, parts.processTag);
    ipc::RequestHeader header;
    const void* data = nullptr;
    ipc::ReplyFrame reply;
    // Any failure returns 0, the same value as a reply whose result is 0.
    if (path.empty() ||
        !MakeRequest(ipc::Kind::Send, hwnd, message, wParam, lParam, header, data) ||
        !Exchange(path, header, data, reply))
        return 0;
    return reply.result;
}

void BroadcastToOtherProcesses(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string folder = MessageFolder();
    ipc::RequestHeader header;
    const void* data = nullptr;
    if (folder.empty() ||
        !MakeRequest(ipc::Kind::Broadcast, nullptr, message, wParam, lParam, header, data))
        return;
    // The folder is read to the end and closed before any exchange starts.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::uint32_t pid = 0;
            std::uint32_t tag = 0;
            if (!ipc::ParseSocketName(entry->d_name, pid, tag))
                continue;
            // This process's own socket is skipped only when both the id and the tag match.
            if (pid == static_cast<std::uint32_t>(::getpid()) && tag == CurrentProcessTag())
                continue;
            names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    for (const auto& name : names) {
        ipc::ReplyFrame reply;
        // Replies are ignored, and a process that does not answer is passed over.
        Exchange(folder + "/" + name, header, data, reply);
    }
}

bool IsWindowOfOtherProcess(HWND hwnd) {
    const auto parts = SplitHandle(hwnd);
    const std::string path = SocketPathOf(parts.processId, parts.processTag);
    ipc::RequestHeader header;
    header.kind = static_cast<std::uint16_t>(ipc::Kind::Probe);
    header.target = reinterpret_cast<std::uintptr_t>(hwnd);
    ipc::ReplyFrame reply;
    // A probe carries no message or data. The window counts as another process's only when its
    // owner answers and reports delivered as 1.
    return !path.empty() && Exchange(path, header, nullptr, reply) && reply.delivered == 1;
}

} // namespace win32::detail
