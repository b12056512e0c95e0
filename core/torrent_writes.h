// The engine's writes to TORRENTS (info-hashes and resume data), gathered while it handles a
// batch of alerts and then written together in one transaction: a save of thousands of
// torrents costs one commit instead of one each. Nothing is held open while they gather, so
// another connection's writes never wait for the engine's alert handling.
#pragma once

#include "core/database.h"
#include "core/resume_digest.h"

#include <libtorrent/torrent_handle.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TorrentWrites {
  public:
    // HASH = hash in the row with this id.
    void StoreHash(std::int64_t id, std::string hash);
    // RD = text in the row whose HASH is hash: the resume data of `torrent`, described by
    // `described`.
    void StoreResumeData(std::string hash, std::string text, libtorrent::torrent_handle torrent,
                         StoredResume described = {});

    bool Empty() const { return writes_.empty(); }
    // Bytes of resume data text waiting to be written.
    std::size_t PendingBytes() const { return pendingBytes_; }

    // What a commit wrote.
    struct Outcome {
        // The torrents whose resume data reached their row, and what it holds.
        std::vector<std::pair<libtorrent::torrent_handle, StoredResume>> stored;
        // The torrents whose resume data did not (no row with that hash, a failed write).
        std::vector<libtorrent::torrent_handle> lost;
        // A transaction was committed.
        bool committed = false;
    };
    // Writes everything gathered, in the order it was gathered, in one transaction on
    // `connection` (the engine's own), and forgets it. Nothing gathered: nothing is written;
    // no connection: everything is dropped.
    Outcome Commit(sqlite::sqlite* connection);

  private:
    struct Write {
        bool resumeData = false;
        std::string key;  // the row's ID (decimal text) or HASH
        std::string text; // the new HASH or RD
        libtorrent::torrent_handle torrent;
        StoredResume described;
    };
    std::vector<Write> writes_;
    std::size_t pendingBytes_ = 0;
};
