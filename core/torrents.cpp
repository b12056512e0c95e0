#include "core/torrents.h"

#include "core/adds_in_flight.h"
#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/drop_trace.h"
#include "core/read_ahead.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/text.h"
#include "core/torrent_file_batch.h"
#include "core/torrent_record.h"
#include "core/ui_strings.h"
#include "win32/dialogs.h"
#include "win32/process.h"
#include "win32/sync.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_set>

namespace {

namespace lt = libtorrent;

// True when a row with this value in this column exists.
bool IsStored(const char* selectSql, const std::string& value) {
    Statement lookup(g_database, selectSql);
    lookup.BindText(1, value);
    return lookup.Step() == SQLITE_ROW;
}

// Steps an INSERT statement whose value is bound; the new row's id, or 0 when no row was made
// (the torrent then runs without a row of its own, like every torrent of a process without a
// data store). A row that was not made is named, as `what`, in a trace line: the torrent is
// forgotten when the program ends.
std::int64_t InsertedRow(Statement& insert, const std::string& what) {
    if (std::optional<std::int64_t> rowId = insert.Insert())
        return *rowId;
    const std::string reason = g_database && g_database->db ? sqlite3_errmsg(g_database->db)
                                                            : "there is no usable database";
    TraceDropped("keeping " + what, reason + "; it is added for this run only");
    return 0;
}

// Inserts a row with this value, as InsertedRow.
std::int64_t Insert(const char* insertSql, const std::string& value, const std::string& what) {
    Statement insert(g_database, insertSql);
    insert.BindText(1, value);
    return InsertedRow(insert, what);
}

// The arguments of a command line, the program first.
std::vector<std::u16string> SplitArguments(const std::u16string& commandLine) {
    int count = 0;
    win32::ArgvOwner arguments(win32::CommandLineToArgvW(commandLine.c_str(), &count));
    if (!arguments)
        return {};
    return std::vector<std::u16string>(arguments.get(), arguments.get() + count);
}

// The path of a .torrent named by another instance's command line: its first argument after
// the program path (or the whole text when it has no such argument).
std::u16string HandOverPath(const std::u16string& commandLine) {
    std::vector<std::u16string> arguments = SplitArguments(commandLine);
    return arguments.size() >= 2 ? arguments[1] : commandLine;
}

// The magnet link of a command line: the argument that holds "magnet:", from there to its end.
// The link is one whole argument (quoted on the command line when it holds blanks), so nothing
// after it and no closing quote belongs to it. Nothing when no argument holds one.
std::optional<std::u16string> MagnetArgument(const std::u16string& commandLine) {
    for (const std::u16string& argument : SplitArguments(commandLine)) {
        std::size_t start = argument.find(u"magnet:");
        if (start != std::u16string::npos)
            return argument.substr(start);
    }
    return std::nullopt;
}

// The requests waiting in the queue, in order.
const std::deque<TREQUEST>& Waiting(const std::queue<TREQUEST>& queue) {
    struct Access : std::queue<TREQUEST> {
        static const std::deque<TREQUEST>& Of(const std::queue<TREQUEST>& q) {
            return q.*&Access::c;
        }
    };
    return Access::Of(queue);
}

// The info-hash texts of the torrents that queued add requests carry.
std::unordered_set<std::string> QueuedAddHashes(const std::queue<TREQUEST>& queue) {
    std::unordered_set<std::string> hashes;
    for (const TREQUEST& request : Waiting(queue))
        if (request.kind == TREQ_ADD_FILE && request.torrent)
            hashes.insert(HashToHex(request.torrent->info_hashes()));
    return hashes;
}

// The torrents of the session, to tell whether one is added already. For a few files each is
// looked up on its own; for many, the session is asked once for all its torrents: a look-up
// waits for the session's thread, thousands of them add up to seconds.
class SessionTorrents {
  public:
    explicit SessionTorrents(std::size_t lookups) {
        if (!g_session || lookups < kAskOnceFrom)
            return;
        const std::vector<lt::torrent_status> statuses =
            g_session->get_torrent_status([](const lt::torrent_status&) { return true; }, {});
        for (const lt::torrent_status& status : statuses)
            hashes_.insert(HashToHex(status.info_hashes));
        askedOnce_ = true;
    }

    bool Holds(const lt::info_hash_t& hashes) const {
        if (askedOnce_)
            return hashes_.contains(HashToHex(hashes));
        return g_session && g_session->find_torrent(hashes.get_best()).is_valid();
    }

  private:
    static constexpr std::size_t kAskOnceFrom = 16;
    bool askedOnce_ = false;
    std::unordered_set<std::string> hashes_;
};

// True when the torrent with these info-hashes is in the session or among `queued` (the
// info-hash texts of the torrents that queued requests add). A second row for it would take
// its info-hash when libtorrent hands back the torrent it holds, and a removal of the torrent,
// by info-hash, would then take both rows.
bool AddedAlready(const lt::info_hash_t& hashes, const SessionTorrents& session,
                  const std::unordered_set<std::string>& queued) {
    return session.Holds(hashes) || queued.contains(HashToHex(hashes));
}

constexpr std::string_view kAddedAlready = "its torrent is added already";

// Rows stored, and their requests queued, per transaction: one commit stands for many rows,
// and the engine starts on the first of them while the rest are stored.
constexpr std::size_t kRowsPerTransaction = 500;

// One .torrent file on its way to the store and the queue.
struct FileToAdd {
    std::u16string path; // absolute
    std::string utf8;    // the same as UTF-8: the FILE text of its row
    std::shared_ptr<lt::torrent_info> torrent;
    std::string error; // why it could not be read, when torrent is null
};

// The paths of `texts` that name files not stored yet, made absolute, in order. An option
// ("--help", or one a toolkit or session manager passes) or an empty argument names no file:
// stored, it would be skipped at every start for good.
std::vector<FileToAdd> FilesNotStored(const std::vector<std::u16string>& texts) {
    std::vector<FileToAdd> files;
    Statement lookup(g_database, "SELECT ID FROM TORRENTS WHERE FILE = ?");
    for (const std::u16string& text : texts) {
        if (text.empty() || text.front() == u'-')
            continue;
        FileToAdd file;
        file.path = MakeAbsolute(text);
        StringPair stored{file.path, {}};
        file.utf8 = ToUtf8(stored);
        lookup.BindText(1, file.utf8);
        const bool isStored = lookup.Step() == SQLITE_ROW;
        lookup.Reset();
        if (!isStored)
            files.push_back(std::move(file));
    }
    return files;
}

// A transaction on the shared connection, so that many rows cost one commit. When it cannot be
// begun (no usable database), every statement inside runs on its own, as without it; when it is
// not committed, it is rolled back.
class StoreTransaction {
  public:
    StoreTransaction() {
        Statement begin(g_database, "BEGIN IMMEDIATE");
        open_ = begin.Execute();
    }
    ~StoreTransaction() {
        if (open_) {
            Statement rollback(g_database, "ROLLBACK");
            rollback.Step();
        }
    }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // True when what was written inside is stored: committed, or written on its own.
    bool Commit() {
        if (!open_)
            return true;
        Statement commit(g_database, "COMMIT");
        if (!commit.Execute())
            return false; // rolled back by the destructor
        open_ = false;
        return true;
    }

  private:
    bool open_ = false;
};

// Stores a row for each readable file of `files` whose torrent is not added already and queues
// its addition, the rows in one transaction that is committed before any request is queued: a
// torrent is never listed before its row is stored. Files stored by this call are kept in
// `storedNow`, so that a path given twice is stored once. With notifyRunning, while another
// instance holds the single-instance lock, the rows are only stored (that instance's next start
// loads them).
void StoreAndQueue(std::span<FileToAdd> files, bool notifyRunning,
                   std::unordered_set<std::string>& storedNow) {
    const bool storeOnly = notifyRunning && AnotherInstanceRuns();
    // Stored and queued under the queue's lock: the engine's start-up load, which reads the rows
    // while this thread may add, sees either neither or both, and leaves a row that a request
    // adds to it.
    g_requests.LockWrite([&](std::queue<TREQUEST>& queue) {
        std::unordered_set<std::string> queued = QueuedAddHashes(queue);
        const SessionTorrents session(storeOnly ? 0 : files.size());
        struct Added {
            FileToAdd* file;
            std::int64_t rowId;
        };
        std::vector<Added> added;
        StoreTransaction transaction;
        Statement insert(g_database, "INSERT INTO TORRENTS (FILE) VALUES (?)");
        for (FileToAdd& file : files) {
            if (storedNow.contains(file.utf8))
                continue;
            const std::string what = "the .torrent file " + file.utf8;
            if (!file.torrent) {
                TraceDropped(what, file.error);
                continue;
            }
            if (!storeOnly) {
                const std::string hash = HashToHex(file.torrent->info_hashes());
                if (AddedAlready(file.torrent->info_hashes(), session, queued)) {
                    TraceDropped(what, kAddedAlready);
                    continue;
                }
                queued.insert(hash);
            }
            insert.BindText(1, file.utf8);
            const std::int64_t rowId = InsertedRow(insert, what);
            insert.Reset();
            if (rowId != 0)
                storedNow.insert(file.utf8);
            added.push_back({&file, rowId});
        }
        if (!transaction.Commit()) {
            const std::string reason = sqlite3_errmsg(g_database->db);
            for (Added& entry : added) {
                if (entry.rowId == 0)
                    continue;
                storedNow.erase(entry.file->utf8);
                TraceDropped("keeping the .torrent file " + entry.file->utf8,
                             reason + "; it is added for this run only");
                entry.rowId = 0;
            }
        }
        if (storeOnly)
            return;
        for (Added& entry : added)
            QueueAddFileRequest(queue, entry.file->path, entry.rowId,
                                std::move(entry.file->torrent));
    });
}

} // namespace

std::u16string MakeAbsolute(const std::u16string& path) {
    if (path.empty() || path.front() == u'/')
        return path;
    StringPair pair{path, {}};
    std::error_code failed;
    std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(ToUtf8(pair)), failed);
    if (failed)
        return path;
    std::u16string wide;
    Utf8ToWide(wide, absolute.string().c_str());
    return wide;
}

void AddMagnet(const char16_t* text, bool fromCommandLine) {
    if (!text)
        return;
    StringPair link{text, {}};
    if (fromCommandLine) {
        std::optional<std::u16string> argument = MagnetArgument(link.w);
        if (!argument)
            return;
        link.w = *argument;
    }
    const std::string& utf8 = ToUtf8(link);
    try {
        if (IsStored("SELECT * FROM TORRENTS WHERE MAGNET = ?", utf8))
            return;
        lt::add_torrent_params params = ParseMagnetLink(utf8);
        bool added = false;
        g_requests.LockRead([&](const std::queue<TREQUEST>& queue) {
            added = AddedAlready(params.info_hashes, SessionTorrents(1), QueuedAddHashes(queue));
        });
        if (added) {
            TraceDropped("the magnet link " + utf8, kAddedAlready);
            return;
        }
        const std::int64_t rowId =
            Insert("INSERT INTO TORRENTS (MAGNET) VALUES (?)", utf8, "the magnet link " + utf8);
        PrepareAdd(params, rowId);
        if (!g_session) {
            TraceDropped("the magnet link " + utf8,
                         rowId != 0 ? "there is no session; it is stored for the next start"
                                    : "there is no session");
            return;
        }
        AddTorrentAsync(*g_session, std::move(params));
    } catch (const std::exception& error) {
        // A link that cannot be parsed adds nothing and shows nothing.
        TraceDropped("the magnet link " + utf8, error.what());
    }
}

void AddTorrentFile(const char16_t* text, bool notifyRunning, bool fromHandOver) {
    if (!text)
        return;
    std::u16string path = text;
    if (fromHandOver) {
        if (path.find(u".torrent") == std::u16string::npos)
            return;
        path = HandOverPath(path);
    }
    AddTorrentFiles({path}, notifyRunning);
}

void AddTorrentFiles(const std::vector<std::u16string>& texts, bool notifyRunning) {
    std::vector<FileToAdd> files = FilesNotStored(texts);
    // Read before anything is stored: a file that is no torrent (empty, cut short, not
    // bencoded, a folder, far too large) leaves no row that every later start would try again
    // and the list would never show. The request carries what was read, so the engine does not
    // read the file again.
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const FileToAdd& file : files)
        paths.push_back(file.utf8);
    std::vector<ReadTorrent> read = ReadTorrentFilesUsingReadAhead(paths);
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].torrent = std::move(read[i].torrent);
        files[i].error = std::move(read[i].error);
    }
    std::unordered_set<std::string> storedNow;
    for (std::size_t start = 0; start < files.size(); start += kRowsPerTransaction) {
        const std::size_t count = std::min(kRowsPerTransaction, files.size() - start);
        StoreAndQueue(std::span(files).subspan(start, count), notifyRunning, storedNow);
    }
}

void ConfirmAndQueueRemoval(const std::vector<lt::torrent_handle>& handles, const std::string& hash,
                            RemovalConfirmation& state) {
    for (const lt::torrent_handle& handle : handles) {
        if (HashToHex(handle.info_hashes()) != hash)
            continue;
        state.matched = true;
        lt::torrent_status::state_t torrentState = handle.status().state;
        bool downloading = torrentState != lt::torrent_status::finished &&
                           torrentState != lt::torrent_status::seeding;
        if (downloading && !state.confirmed) {
            int answer = win32::MessageBoxW(nullptr, UiString(kStringAreYouSure),
                                            UiString(kStringProductName),
                                            win32::MB_YESNO | win32::MB_DEFBUTTON2);
            if (answer != win32::IDYES) {
                state.declined = true;
                return;
            }
        }
        if (downloading)
            state.confirmed = true;
        g_requests.LockWrite(
            [&hash](std::queue<TREQUEST>& queue) { QueueRemoveRequest(queue, hash); });
    }
}

void RemoveTorrent(const char* hash) {
    if (!hash)
        return;
    std::string hashText = hash;
    ChangeSetting(SETTING_HASHTODELETE, hash);
    RemovalConfirmation state;
    g_torrentHandles.LockRead([&hashText, &state](const std::vector<lt::torrent_handle>& handles) {
        ConfirmAndQueueRemoval(handles, hashText, state);
    });
    if (state.declined)
        return;
    if (!state.matched)
        TraceDropped("the removal of " + hashText,
                     "no torrent of the list has this info-hash; only its stored row is deleted");
    Statement remove(g_database, "DELETE FROM TORRENTS WHERE HASH = ?");
    remove.BindText(1, hashText);
    remove.Step();
}
