/*
 * Puts the process into a network namespace that holds only loopback. Plain ioctls on a datagram
 * socket bring lo up and add the seeders' address to it. EnterPrivateNetwork first checks whether
 * the current namespace already has lo alone. Otherwise it unshares a user and a network namespace
 * together, writes the id maps so this user is root there, and checks again before raising lo.
 */
#include "private_network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

namespace bench {

namespace {

std::set<std::string> InterfaceNames() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return names;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next)
        names.insert(entry->ifa_name);
    freeifaddrs(list);
    return names;
}

bool WriteFile(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Reads lo's flags and sets IFF_UP only when it is missing, so an already-up loopback needs no
// SIOCSIFFLAGS.
bool BringLoopbackUp(std::string& why) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up && !(request.ifr_flags & IFF_UP)) {
        request.ifr_flags |= IFF_UP;
        up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!up)
        why = std::string("cannot bring lo up: ") + std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return up;
}

} // namespace

bool EnterPrivateNetwork(std::string& why) {
    std::set<std::string> names = InterfaceNames();
    if (names.size() == 1 && names.count("lo"))
        return BringLoopbackUp(why);

    // The ids are read before unshare: inside the new user namespace they are unmapped until the
    // maps below are written.
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        why = std::string("cannot make a private network namespace: ") + std::strerror(errno);
        return false;
    }
    // Map this user to root of the new user namespace, which owns the new network namespace.
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        // Reached when any of the three writes fails; setgroups is denied first because the kernel
        // refuses an unprivileged gid_map write until it is.
        why = std::string("cannot map the user into the new namespace: ") + std::strerror(errno);
        return false;
    }
    names = InterfaceNames();
    if (names.size() != 1 || !names.count("lo")) {
        why = "the new network namespace holds more than loopback";
        return false;
    }
    return BringLoopbackUp(why);
}

bool AddSeederAddress(std::string& why) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo:1", IFNAMSIZ - 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, kSeederAddressText, &address.sin_addr);
    std::memcpy(&request.ifr_addr, &address, sizeof address);
    bool added = fd >= 0 && ioctl(fd, SIOCSIFADDR, &request) == 0;
    if (!added)
        why = std::string("cannot give lo the address ") + kSeederAddressText + ": " +
              std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return added;
}

} // namespace bench
