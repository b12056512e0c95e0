#include "core/torrents.h"

#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/drop_trace.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/text.h"
#include "core/torrent_file.h"
#include "core/torrent_record.h"
#include "core/ui_strings.h"
#include "win32/dialogs.h"
#include "win32/process.h"
#include "win32/sync.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/torrent_status.hpp>

#include <deque>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

namespace lt = libtorrent;

// True when a row with this value in this column exists.
bool IsStored(const char* selectSql, const std::string& value) {
    Statement lookup(g_database, selectSql);
    lookup.BindText(1, value);
    return lookup.Step() == SQLITE_ROW;
}

// Inserts a row with this value; the new row's id, or 0 when no row was made (the torrent then
// runs without a row of its own, like every torrent of a process without a data store). A row
// that was not made is named, as `what`, in a trace line: the torrent is forgotten when the
// program ends.
std::int64_t Insert(const char* insertSql, const std::string& value, const std::string& what) {
    Statement insert(g_database, insertSql);
    insert.BindText(1, value);
    if (std::optional<std::int64_t> rowId = insert.Insert())
        return *rowId;
    const std::string reason = g_database && g_database->db ? sqlite3_errmsg(g_database->db)
                                                            : "there is no usable database";
    TraceDropped("keeping " + what, reason + "; it is added for this run only");
    return 0;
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

// True when the torrent with these info-hashes is in the session or a queued request adds it.
// A second row for it would take its info-hash when libtorrent hands back the torrent it holds,
// and a removal of the torrent, by info-hash, would then take both rows.
bool AddedAlready(const lt::info_hash_t& hashes, const std::queue<TREQUEST>& queue) {
    if (g_session && g_session->find_torrent(hashes.get_best()).is_valid())
        return true;
    const std::string text = HashToHex(hashes);
    for (const TREQUEST& request : Waiting(queue))
        if (request.kind == TREQ_ADD_FILE && request.torrent &&
            HashToHex(request.torrent->info_hashes()) == text)
            return true;
    return false;
}

constexpr std::string_view kAddedAlready = "its torrent is added already";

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
            added = AddedAlready(params.info_hashes, queue);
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
        g_session->async_add_torrent(std::move(params));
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
    // An option ("--help", or one a toolkit or session manager passes) or an empty argument
    // names no file: stored, it would be skipped at every start for good.
    if (path.empty() || path.front() == u'-')
        return;
    path = MakeAbsolute(path);
    StringPair stored{path, {}};
    const std::string& utf8 = ToUtf8(stored);
    if (IsStored("SELECT * FROM TORRENTS WHERE FILE = ?", utf8))
        return;
    // Read before anything is stored: a file that is no torrent (empty, cut short, not
    // bencoded, a folder, far too large) leaves no row that every later start would try again
    // and the list would never show. The request carries what was read, so the engine does not
    // read the file again.
    std::shared_ptr<lt::torrent_info> torrent;
    try {
        torrent = LoadTorrentFile(utf8);
    } catch (const std::exception& error) {
        TraceDropped("the .torrent file " + utf8, error.what());
        return;
    }
    const std::string what = "the .torrent file " + utf8;
    if (notifyRunning && AnotherInstanceRuns()) {
        // The running instance loads the stored row at its next start.
        Insert("INSERT INTO TORRENTS (FILE) VALUES (?)", utf8, what);
        return;
    }
    // Stored and queued at once: the engine's start-up load, which reads the rows while this
    // thread may add, sees either neither or both, and leaves a row that a request adds to it.
    g_requests.LockWrite([&](std::queue<TREQUEST>& queue) {
        if (AddedAlready(torrent->info_hashes(), queue)) {
            TraceDropped(what, kAddedAlready);
            return;
        }
        const std::int64_t rowId = Insert("INSERT INTO TORRENTS (FILE) VALUES (?)", utf8, what);
        QueueAddFileRequest(queue, path, rowId, std::move(torrent));
    });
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
