#include "core/torrent_writes.h"

#include "core/drop_trace.h"

#include <string>
#include <utility>

namespace {

// One step of a statement that is used again: true when it changed a row. The statement is
// reset and its texts unbound for the next use.
bool ChangesARow(Statement& update) {
    const bool changed = update.Execute() && sqlite3_changes(update.db) > 0;
    update.Reset();
    return changed;
}

} // namespace

void TorrentWrites::StoreHash(std::int64_t id, std::string hash) {
    writes_.push_back({false, std::to_string(id), std::move(hash), {}, {}});
}

void TorrentWrites::StoreResumeData(std::string hash, std::string text,
                                    libtorrent::torrent_handle torrent, StoredResume described) {
    pendingBytes_ += text.size();
    writes_.push_back({true, std::move(hash), std::move(text), std::move(torrent), described});
}

TorrentWrites::Outcome TorrentWrites::Commit(sqlite::sqlite* connection) {
    std::vector<Write> writes = std::move(writes_);
    writes_.clear();
    pendingBytes_ = 0;
    Outcome outcome;
    if (writes.empty())
        return outcome;
    std::vector<std::pair<const Write*, bool>> resumeData; // and whether a row took it
    if (connection && connection->db) {
        // Taken at once for writing: the statements below only write.
        Statement begin(*connection, "BEGIN IMMEDIATE");
        const bool inTransaction = begin.Execute();
        Statement hashUpdate(*connection, "UPDATE TORRENTS SET HASH = ? WHERE ID = ?");
        Statement resumeUpdate(*connection, "UPDATE TORRENTS SET RD = ? WHERE HASH = ?");
        for (Write& write : writes) {
            Statement& update = write.resumeData ? resumeUpdate : hashUpdate;
            update.BindText(1, write.text);
            update.BindText(2, write.key);
            const bool changed = ChangesARow(update);
            if (write.resumeData)
                resumeData.emplace_back(&write, changed);
        }
        if (inTransaction) {
            Statement commit(*connection, "COMMIT");
            outcome.committed = commit.Execute();
            if (!outcome.committed) {
                // Still open (another connection kept its lock past the busy time-out): given
                // up whole, so that nothing counts as stored that is not.
                TraceDropped(std::to_string(writes.size()) + " updates of TORRENTS",
                             sqlite3_errmsg(connection->db));
                Statement rollback(*connection, "ROLLBACK");
                rollback.Step();
                for (auto& entry : resumeData)
                    entry.second = false;
            }
        }
    } else {
        for (const Write& write : writes)
            if (write.resumeData)
                resumeData.emplace_back(&write, /*changed=*/false);
    }
    for (const auto& [write, changed] : resumeData) {
        if (changed)
            outcome.stored.emplace_back(write->torrent, write->described);
        else
            outcome.lost.push_back(write->torrent);
    }
    return outcome;
}
