#include "core/torrent_file_batch.h"

#include "core/torrent_file.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>

namespace {

// Files that one worker takes on before another is worth starting.
constexpr std::size_t kFilesPerWorker = 64;
// At most this many workers: beyond it the disk and the other work of the machine decide.
constexpr std::size_t kMostWorkers = 8;

ReadTorrent ReadOne(const std::string& path) {
    ReadTorrent read;
    try {
        read.torrent = LoadTorrentFile(path);
    } catch (const std::exception& error) {
        read.error = error.what();
    }
    return read;
}

std::size_t WorkerCount(std::size_t files) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::min({kMostWorkers, cores, (files + kFilesPerWorker - 1) / kFilesPerWorker});
}

} // namespace

std::vector<ReadTorrent> ReadTorrentFiles(const std::vector<std::string>& paths) {
    std::vector<ReadTorrent> read(paths.size());
    const std::size_t workers = WorkerCount(paths.size());
    if (workers <= 1) {
        for (std::size_t i = 0; i < paths.size(); ++i)
            read[i] = ReadOne(paths[i]);
        return read;
    }
    // Each worker takes the next file nobody has taken; every slot of `read` is written by
    // exactly one worker, and the joins make all of them visible here.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++)
            read[i] = ReadOne(paths[i]);
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers - 1);
        for (std::size_t i = 1; i < workers; ++i)
            threads.emplace_back(work);
        work();
    }
    return read;
}
