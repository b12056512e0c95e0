/*
 * Puts the calling process into a new user and network namespace where it keeps its own user and
 * group ids, brings loopback up with multicast enabled, and routes the whole multicast range
 * through it. EnterPrivateNetwork reports the first step that failed as text. RunInPrivateNetwork
 * turns that text, or the outcome of the body, into the process exit code.
 */
#include "private_network.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testing_net {

namespace {

// Succeeds only when the whole text goes out in one write; a short write counts as failure.
bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

std::string Failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::string EnterPrivateNetwork() {
    // Read before unshare, since inside the new user namespace ids that are not mapped yet show as
    // the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return Failure("unshare");
    // Keep the same user and group ids inside the new user namespace.
    WriteProcFile("/proc/self/setgroups", "deny");
    // Each map sends one id onto itself, e.g. uid 1000 gives "1000 1000 1".
    if (!WriteProcFile("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return Failure("id map");

    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return Failure("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (ioctl(sock, SIOCGIFFLAGS, &request) != 0) {
        close(sock);
        return Failure("SIOCGIFFLAGS");
    }
    request.ifr_flags |= IFF_UP | IFF_MULTICAST;
    if (ioctl(sock, SIOCSIFFLAGS, &request) != 0) {
        close(sock);
        return Failure("SIOCSIFFLAGS");
    }
    // Multicast (224.0.0.0/4) leaves through loopback, as a LAN would carry it.
    rtentry route{};
    auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    destination->sin_family = AF_INET;
    destination->sin_addr.s_addr = inet_addr("224.0.0.0");
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    mask->sin_family = AF_INET;
    mask->sin_addr.s_addr = inet_addr("240.0.0.0");
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    const int routed = ioctl(sock, SIOCADDRT, &route);
    const std::string routeFailure = routed != 0 ? Failure("SIOCADDRT") : std::string();
    close(sock);
    return routeFailure;
}

void RunInPrivateNetwork(void (*body)()) {
    const std::string failure = EnterPrivateNetwork();
    if (!failure.empty()) {
        std::fprintf(stderr, "private network: %s\n", failure.c_str());
        std::fflush(nullptr);
        // _Exit runs no destructors or exit handlers, so the streams are flushed first and the
        // parent sees the output.
        std::_Exit(1);
    }
    body();
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

} // namespace testing_net
