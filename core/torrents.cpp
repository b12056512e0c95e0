#include "core/torrents.h"

#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/drop_trace.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/text.h"
#include "core/torrent_record.h"
#include "core/ui_strings.h"
#include "win32/dialogs.h"
#include "win32/process.h"
#include "win32/sync.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/torrent_status.hpp>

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
// runs without a row of its own, like every torrent of a process without a data store).
std::int64_t Insert(const char* insertSql, const std::string& value) {
    Statement insert(g_database, insertSql);
    insert.BindText(1, value);
    return insert.Insert().value_or(0);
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
        const std::int64_t rowId = Insert("INSERT INTO TORRENTS (MAGNET) VALUES (?)", utf8);
        PrepareAdd(params, rowId);
        if (!g_session) {
            TraceDropped("the magnet link " + utf8,
                         "there is no session; it is stored for the next start");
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
    const std::int64_t rowId = Insert("INSERT INTO TORRENTS (FILE) VALUES (?)", utf8);
    if (notifyRunning && AnotherInstanceRuns())
        return; // the running instance loads the stored row at its next start
    g_requests.LockWrite(
        [&path, rowId](std::queue<TREQUEST>& queue) { QueueAddFileRequest(queue, path, rowId); });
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
    Setting(SETTING_HASHTODELETE, hash, /*write=*/true);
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
