/*
 * Measurement and formatting helpers for the benchmark: a write-and-fsync probe and a file-system
 * flush, process CPU and resident memory, UDP receive-buffer drops and the socket buffer ceiling
 * read from /proc, plus median and ratio text. Now reads the steady clock, so differences of Now
 * are seconds unaffected by changes to the wall clock.
 */
#include "measures.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

// Writes `bytes` in chunks of up to 1 MiB of pseudo-random data and then fsyncs. The time covers
// the open, the writes and the fsync, but not the removal. The fixed seed gives the same data
// every call.
double FsyncWriteRate(const std::filesystem::path& folder, std::uint64_t bytes) {
    std::filesystem::path file = folder / "fsync-probe.bin";
    std::vector<char> chunk(1 << 20);
    std::mt19937 generator(7);
    for (char& byte : chunk)
        byte = static_cast<char>(generator() & 0xFF);

    double start = Now();
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + file.string());
    bool written = true;
    // The loop stops at the first short or failed write. The file is still closed and removed
    // before the throw below.
    for (std::uint64_t left = bytes; left > 0 && written;) {
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        chunk[0] = static_cast<char>(left); // no two chunks alike
        written = write(fd, chunk.data(), count) == static_cast<ssize_t>(count);
        left -= count;
    }
    written = written && fsync(fd) == 0;
    close(fd);
    double seconds = Now() - start;
    std::filesystem::remove(file);
    if (!written)
        throw std::runtime_error("cannot write " + file.string());
    // For example, 256 MiB written in 2 s gives 128 MiB/s.
    return static_cast<double>(bytes) / kMiB / seconds;
}

// syncfs flushes the whole file system that holds `folder`, not only that folder. A folder that
// cannot be opened is skipped without error.
void FlushFolder(const std::filesystem::path& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
}

// The VmRSS value is in kB, so 524288 gives 512 MiB. It returns 0 when no VmRSS line is found.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // the line gives kB
    }
    return 0;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return ProcessCpuSeconds(usage);
}

// User plus system time, each timeval turned into fractional seconds.
double ProcessCpuSeconds(const rusage& usage) {
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Keeps the first "Udp:" line as names and pairs its words with the second line's values until it
// reaches RcvbufErrors. It returns 0 when the file or column is missing.
std::uint64_t UdpReceiveBufferDrops() {
    // Two "Udp:" lines: the column names, then the values.
    std::ifstream snmp("/proc/net/snmp");
    std::string line, names;
    while (std::getline(snmp, line)) {
        if (line.rfind("Udp:", 0) != 0)
            continue;
        if (names.empty()) {
            names = line;
            continue;
        }
        std::istringstream nameWords(names), valueWords(line);
        std::string name, value;
        while (nameWords >> name && valueWords >> value) {
            if (name == "RcvbufErrors")
                return std::stoull(value);
        }
    }
    return 0;
}

std::uint64_t KernelReceiveBufferMax() {
    std::ifstream file("/proc/sys/net/core/rmem_max");
    std::uint64_t bytes = 0;
    file >> bytes;
    return bytes;
}

// Takes a copy, so sorting leaves the caller's order alone. {3, 1, 2} gives 2, {4, 1, 3, 2} gives
// (2 + 3) / 2 = 2.5, and empty gives 0.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Ratio(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ratio);
    return text;
}

// For example, Goal(1.2, 1.0) gives "1.20x (goal >= 1.00x: met)", and with atMost set the test
// becomes ratio <= goal.
std::string Goal(double ratio, double goal, bool atMost) {
    bool met = atMost ? ratio <= goal : ratio >= goal;
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx (goal %s %.2fx: %s)", ratio, atMost ? "<=" : ">=", goal,
                  met ? "met" : "missed");
    return text;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace bench
