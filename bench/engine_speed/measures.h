// What the benchmark measures besides its clients: the file system's fsync'd write rate, the
// process's resident memory and CPU time, the namespace's dropped UDP datagrams, and medians.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

constexpr double kMiB = 1024.0 * 1024.0;

// Writes `bytes` to a new file in `folder`, fsyncs it and removes it; MiB per second of the
// whole, fsync included.
double FsyncWriteRate(const std::filesystem::path& folder, std::uint64_t bytes);

// Flushes what the file system holds of `folder` to disk, so that one run's write-back does not
// fall into the next run.
void FlushFolder(const std::filesystem::path& folder);

// The calling process's resident memory, in MiB.
double ResidentMiB();
// The calling process's CPU time so far (user and system), in seconds.
double CpuSeconds();

// The CPU seconds (user and system) of a resource usage, e.g. of an ended child process.
double ProcessCpuSeconds(const rusage& usage);

// UDP datagrams the network namespace dropped because a receive buffer was full, so far.
std::uint64_t UdpReceiveBufferDrops();

// net.core.rmem_max: the most receive buffer the kernel grants a socket that asks (the host's
// value, in a private network namespace too); 0 when unreadable.
std::uint64_t KernelReceiveBufferMax();

// The median of `values` (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> values);

// "0.42x".
std::string Ratio(double ratio);
// "0.42x (goal >= 1.00x: missed)"; with atMost the goal is an upper bound.
std::string Goal(double ratio, double goal, bool atMost = false);

// Seconds on a steady clock, from an arbitrary start.
double Now();

} // namespace bench
