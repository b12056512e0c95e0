// The frames that carry window messages between processes of one user over a
// Unix-domain stream socket: one request, one reply, then the connection closes.
// Internal to platform/win32 (and its tests).
#pragma once

#include "win32/types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32::detail::ipc {

constexpr std::uint32_t kRequestMagic = 0x514D5748; // "HWMQ"
constexpr std::uint32_t kReplyMagic = 0x524D5748;   // "HWMR"
constexpr std::uint16_t kVersion = 1;

enum class Kind : std::uint16_t {
    Send = 1,      // to the window named by target
    Broadcast = 2, // to every top-level window of the receiving process
    Probe = 3,     // does the window named by target exist?
};

constexpr std::uint32_t kHasCopyData = 0x1; // lParam pointed to a COPYDATASTRUCT

struct RequestHeader {
    std::uint32_t magic = kRequestMagic;
    std::uint16_t version = kVersion;
    std::uint16_t kind = 0;
    std::uint32_t flags = 0;
    std::uint32_t message = 0;
    std::uint64_t target = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint64_t dwData = 0; // WM_COPYDATA: the kind tag
    std::uint32_t cbData = 0; // WM_COPYDATA: bytes of data after the header
    std::uint32_t reserved = 0;
};
static_assert(sizeof(RequestHeader) == 56);

struct ReplyFrame {
    std::uint32_t magic = kReplyMagic;
    std::uint32_t delivered = 0;
    std::int64_t result = 0;
};
static_assert(sizeof(ReplyFrame) == 16);

// True when the header is one this version accepts: known kind, a message that may
// cross processes, data only for WM_COPYDATA and within its limit, and WM_COPYDATA
// only with its structure.
bool IsAcceptable(const RequestHeader& header);

// The socket file of a process's listener, in the message folder.
std::string SocketName(std::uint32_t processId, std::uint32_t processTag);
// Parses a socket file name; false for any other name.
bool ParseSocketName(const std::string& name, std::uint32_t& processId, std::uint32_t& processTag);

using Deadline = std::chrono::steady_clock::time_point;
// Whole reads and writes on a non-blocking socket, giving up at the deadline or on
// end of stream.
bool ReadExact(int fd, void* buffer, std::size_t size, Deadline deadline);
bool WriteExact(int fd, const void* buffer, std::size_t size, Deadline deadline);

} // namespace win32::detail::ipc
