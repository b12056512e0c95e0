/*
 * Keeps at most one pending background read of .torrent files and hands its results to the next
 * read. ReadTorrentFilesAhead stores a std::async future in a slot owned by the UI thread.
 * ReadTorrentFilesUsingReadAhead takes that future out of the slot, waits for it, maps each path
 * it covered to its result, and reads only the remaining paths.
 */
#include "core/read_ahead.h"

#include "win32/thread_owned.h"

#include <cstddef>
#include <future>
#include <unordered_map>
#include <utility>

namespace {

// The paths of a read ahead and what it found for each, in the same order.
struct ReadAhead {
    std::vector<std::string> paths;
    std::vector<ReadTorrent> read;
};

win32::ThreadOwned<std::future<ReadAhead>> g_readAhead{"g_readAhead"};

} // namespace

void ReadTorrentFilesAhead(std::vector<std::string> paths) {
    if (paths.empty())
        return;
    // Assigning replaces any earlier future; a replaced std::async future waits in its destructor
    // until its task has finished.
    g_readAhead.Get() = std::async(std::launch::async, [paths = std::move(paths)]() mutable {
        ReadAhead ahead;
        ahead.read = ReadTorrentFiles(paths);
        ahead.paths = std::move(paths);
        return ahead;
    });
}

std::vector<ReadTorrent> ReadTorrentFilesUsingReadAhead(const std::vector<std::string>& paths) {
    std::future<ReadAhead> pending = std::exchange(g_readAhead.Get(), {});
    if (!pending.valid())
        return ReadTorrentFiles(paths);
    ReadAhead ahead = pending.get();
    std::unordered_map<std::string, ReadTorrent*> found;
    for (std::size_t i = 0; i < ahead.paths.size(); ++i)
        found.emplace(ahead.paths[i], &ahead.read[i]);
    // Example: the read ahead covered a and b, and the call asks for b and c; read[0] is copied
    // from b's result, and c is read now into read[1].
    std::vector<ReadTorrent> read(paths.size());
    std::vector<std::string> missing;
    std::vector<std::size_t> missingAt;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto entry = found.find(paths[i]);
        if (entry == found.end()) {
            missing.push_back(paths[i]);
            missingAt.push_back(i);
        } else {
            // A path given twice is read once: the copy shares the torrent.
            read[i] = *entry->second;
        }
    }
    std::vector<ReadTorrent> readNow = ReadTorrentFiles(missing);
    for (std::size_t i = 0; i < missing.size(); ++i)
        read[missingAt[i]] = std::move(readNow[i]);
    return read;
}
