/*
 * Checks, names and moves the frames of one window message between processes. The listener reads a
 * RequestHeader with ReadExact, delivers nothing unless IsAcceptable holds, reads cbData more
 * bytes and answers with one ReplyFrame through WriteExact, each step bounded by a deadline.
 * SocketName and ParseSocketName turn a process id and tag into a listener's socket file name and
 * back.
 */
#include "win32/ipc_frame.h"

#include "win32/messages.h"
#include "win32/window_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <sys/socket.h>

namespace win32::detail {

bool CrossesProcesses(UINT message) {
    return message == WM_COPYDATA ||
           (message >= REGISTERED_MESSAGE_FIRST && message <= REGISTERED_MESSAGE_LAST);
}

namespace ipc {

bool IsAcceptable(const RequestHeader& header) {
    if (header.magic != kRequestMagic || header.version != kVersion || header.reserved != 0)
        return false;
    if ((header.flags & ~kHasCopyData) != 0)
        return false;
    const bool copyData = header.message == WM_COPYDATA;
    // For any message but WM_COPYDATA, the data length, the flags and dwData must all be zero.
    if (!copyData && (header.cbData != 0 || header.flags != 0 || header.dwData != 0))
        return false;
    // WM_COPYDATA always comes with its structure: a window procedure reads it
    // without looking for null.
    if (copyData && (header.flags & kHasCopyData) == 0)
        return false;
    if (header.cbData > MAX_COPYDATA_BYTES)
        return false;
    if (header.cbData != 0 && (header.flags & kHasCopyData) == 0)
        return false;
    // A kind outside the enum matches no case and falls through to the final false.
    switch (static_cast<Kind>(header.kind)) {
    case Kind::Send:
    case Kind::Broadcast:
        return CrossesProcesses(header.message);
    case Kind::Probe:
        return header.message == 0 && header.flags == 0;
    }
    return false;
}

// Example: process 4321 with tag 0x2a gives "4321.02a.sock".
std::string SocketName(std::uint32_t processId, std::uint32_t processTag) {
    char name[64];
    std::snprintf(name, sizeof name, "%u.%03x.sock", processId, processTag);
    return name;
}

bool ParseSocketName(const std::string& name, std::uint32_t& processId, std::uint32_t& processTag) {
    unsigned pid = 0;
    unsigned tag = 0;
    int consumed = 0;
    if (std::sscanf(name.c_str(), "%u.%3x.sock%n", &pid, &tag, &consumed) != 2 ||
        static_cast<std::size_t>(consumed) != name.size() || pid == 0)
        return false;
    // The round trip rejects names that the scan accepts but SocketName never writes, such as
    // "4321.2a.sock" or an id with a sign.
    if (SocketName(pid, tag) != name)
        return false;
    processId = pid;
    processTag = tag;
    return true;
}

namespace {

// Waits until the socket is ready for the given events or the deadline passes.
bool WaitReady(int fd, short events, Deadline deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready =
            ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

bool ReadExact(int fd, void* buffer, std::size_t size, Deadline deadline) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        // MSG_DONTWAIT keeps recv from blocking, so all waiting happens in WaitReady, under the
        // deadline.
        const ssize_t got = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (got > 0) {
            bytes += got;
            size -= static_cast<std::size_t>(got);
            continue;
        }
        // Zero means the peer closed before the whole frame arrived.
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitReady(fd, POLLIN, deadline))
            return false;
    }
    return true;
}

bool WriteExact(int fd, const void* buffer, std::size_t size, Deadline deadline) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        // MSG_NOSIGNAL makes a closed peer give an error return instead of SIGPIPE.
        const ssize_t sent = ::send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ||
            !WaitReady(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

} // namespace ipc
} // namespace win32::detail
