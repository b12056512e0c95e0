#include "shell/main_window_lists.h"

#include "shell/filter_text.h"
#include "shell/row_support.h"

#include "core/session.h"
#include "core/settings.h"
#include "core/torrent_record.h"
#include "win32/files.h"
#include "win32/text.h"

#include <libtorrent/error_code.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

TorrentList g_torrentList;
std::vector<lt::torrent_status> g_torrentStatuses;
FileList g_fileList;

namespace {

namespace lt = libtorrent;

// Every row the last Children read made, one per torrent in name order, whether the filter
// kept it or not, with the status of its torrent as last read.
struct BuiltTorrentRows {
    std::vector<rt::com_ptr<TorrentItem>> rows;
    std::vector<lt::torrent_status> statuses;
    bool built = false;
};
BuiltTorrentRows g_builtTorrentRows;

// A new g_torrentList of the built rows that the filter passes, with their statuses in
// g_torrentStatuses.
TorrentList ListBuiltRows(std::u16string_view torrentFilter) {
    g_torrentList = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentItem>>();
    g_torrentStatuses.clear();
    const NameFilter filter(torrentFilter);
    std::u16string name;
    for (std::size_t i = 0; i < g_builtTorrentRows.rows.size(); ++i) {
        const lt::torrent_status& status = g_builtTorrentRows.statuses[i];
        if (!filter.Empty()) {
            Utf8ToWide(name, status.name.c_str());
            if (!filter.Passes(name))
                continue;
        }
        g_torrentList->Append(g_builtTorrentRows.rows[i]);
        g_torrentStatuses.push_back(status);
    }
    return g_torrentList;
}

// What the rows show of a status beyond what every status holds: the name, and the done bytes
// with those of the pieces still under way (as a status asked with every flag counts them).
constexpr lt::status_flags_t kListedStatus =
    lt::torrent_handle::query_name | lt::torrent_handle::query_accurate_download_counters;

// What the name order compares: the names as libtorrent gives them, UTF-8 bytes, compared as
// unsigned values (as std::string compares).
bool NameBytesLess(const std::string& a, const std::string& b) {
    return a < b;
}

bool IsFolderAttributes(win32::DWORD attributes) {
    return (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder order over what it compares: folders first, then the paths' UTF-16 units
// compared unsigned (as std::u16string compares).
bool FolderFirstLess(bool aIsFolder, const std::u16string& a, bool bIsFolder,
                     const std::u16string& b) {
    if (aIsFolder != bIsFolder)
        return aIsFolder;
    return a < b;
}

// A folder entry with its attributes, read once before the sort.
struct FolderEntry {
    std::u16string path;
    bool isFolder = true;
};

// The first marked row of a list when it is the only one, else null.
rt::com_ptr<ITorrentItem> OnlyMarkedRow(const TorrentList& rows) {
    rt::com_ptr<ITorrentItem> marked;
    int count = 0;
    for (const rt::com_ptr<ITorrentItem>& row : rows) {
        if (row->Sel() && ++count == 1)
            marked = row;
    }
    return count == 1 ? marked : nullptr;
}

// A copy of the torrent handle of a row made by any code: read through the row's interface.
lt::torrent_handle HandleOf(const rt::com_ptr<ITorrentItem>& row) {
    lt::torrent_handle handle;
    const auto* address = reinterpret_cast<const lt::torrent_handle*>(row->handle());
    if (address != nullptr)
        handle = *address;
    return handle;
}

} // namespace

TorrentList Children(std::u16string_view torrentFilter) {
    // The records the rows of the last list have read already pass on to the new rows of the
    // same torrents, which need not ask the session for them again.
    std::unordered_map<lt::torrent_handle, TorrentUserData*> records;
    for (const rt::com_ptr<TorrentItem>& item : g_builtTorrentRows.rows)
        if (const std::optional<TorrentUserData*> record = item->KnownRecord())
            records.emplace(item->Handle(), *record);
    g_builtTorrentRows = BuiltTorrentRows();
    g_builtTorrentRows.built = true;
    if (!g_session)
        return ListBuiltRows(torrentFilter);

    // One status read per torrent, in one call into the session: the names, read once, are
    // what the sort and the filter look at (the torrents in the order get_torrents gives them),
    // and each row shows its torrent's status from it until the next progress pass.
    std::vector<lt::torrent_status> torrents = g_session->get_torrent_status(
        [](const lt::torrent_status&) { return true; }, kListedStatus);
    std::sort(torrents.begin(), torrents.end(),
              [](const lt::torrent_status& a, const lt::torrent_status& b) {
                  return NameBytesLess(a.name, b.name);
              });

    g_builtTorrentRows.rows.reserve(torrents.size());
    for (const lt::torrent_status& torrent : torrents) {
        rt::com_ptr<TorrentItem> row = rt::make_self<TorrentItem>();
        row->SetHandle(torrent.handle);
        row->SetStatus(torrent);
        if (const auto record = records.find(torrent.handle); record != records.end())
            row->SetRecord(record->second);
        g_builtTorrentRows.rows.push_back(std::move(row));
    }
    g_builtTorrentRows.statuses = std::move(torrents);
    return ListBuiltRows(torrentFilter);
}

TorrentList FilteredChildren(std::u16string_view torrentFilter) {
    if (!g_builtTorrentRows.built)
        return Children(torrentFilter);
    // The listed rows' statuses are the freshest (the progress pass reads them again): they
    // go back to their places among the built rows, in the same order, before the filter
    // looks at the names.
    std::size_t listed = 0;
    for (std::size_t i = 0; i < g_builtTorrentRows.rows.size() && listed < g_torrentStatuses.size();
         ++i)
        if (g_builtTorrentRows.rows[i]->Handle() == g_torrentStatuses[listed].handle)
            g_builtTorrentRows.statuses[i] = std::move(g_torrentStatuses[listed++]);
    return ListBuiltRows(torrentFilter);
}

FileList Files(std::u16string_view fileFilter) {
    g_fileList = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    FileList rows = g_fileList;
    const rt::com_ptr<ITorrentItem> marked = g_torrentList ? OnlyMarkedRow(g_torrentList) : nullptr;
    if (!marked)
        return rows;

    // A refresh reads the file list before the torrent list, so the marked row can be that of
    // a torrent the user has just deleted: it has no files to show, and its handle stops
    // answering once libtorrent lets the torrent go.
    const lt::torrent_handle torrent = HandleOf(marked);
    if (!InSession(torrent))
        return rows;
    std::shared_ptr<const lt::torrent_info> info;
    try {
        info = torrent.torrent_file();
    } catch (const lt::system_error&) {
        return rows; // libtorrent let it go meanwhile
    }
    TorrentUserData* record = GetTorrentUserData(torrent);
    if (!info)
        return rows;

    const lt::file_storage& files = info->files();
    const NameFilter filter(fileFilter);
    for (const lt::file_index_t index : files.file_range()) {
        // The padding that libtorrent puts between files to align them with pieces (hybrid
        // and v2 torrents) is not a file of the torrent: no row, no mark, no priority.
        if (files.pad_file_at(index))
            continue;
        const auto i = static_cast<std::int64_t>(static_cast<int>(index));
        rt::com_ptr<TorrentFileItem> row = rt::make_self<TorrentFileItem>();
        row->idx(i);
        row->SetHandle(torrent);
        // A new entry starts unmarked; an existing one keeps its mark.
        if (record != nullptr)
            record->files.try_emplace(i, FileSelection{i, false});
        if (!filter.Empty() && !filter.Passes(TorrentFilePath(files, index)))
            continue;
        rows->Append(row);
    }
    return rows;
}

FileList Torrents() {
    FileList rows = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    try {
        StringPair folder = Setting(SETTING_TORRENTDIR, DEFAULT_TORRENTDIR, /*write=*/false);
        std::vector<FolderEntry> entries;
        for (const auto& entry : std::filesystem::directory_iterator(ToUtf8(folder))) {
            FolderEntry listed;
            listed.path = win32::Utf8ToUtf16(entry.path().native());
            listed.isFolder = IsFolderAttributes(win32::GetFileAttributesW(listed.path.c_str()));
            entries.push_back(std::move(listed));
        }
        // Each entry's attributes were read once above; the order is DirectoryFirstLess's.
        std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
            return FolderFirstLess(a.isFolder, a.path, b.isFolder, b.path);
        });
        for (const FolderEntry& entry : entries) {
            rt::com_ptr<TorrentFileItem> row = rt::make_self<TorrentFileItem>();
            row->Path(entry.path);
            rows->Append(row);
        }
    } catch (...) {
        // A missing, empty or unreadable folder, or any other failure: the rows so far (none).
    }
    return rows;
}

void RefreshTorrentStatuses() {
    if (g_session)
        g_session->refresh_torrent_status(&g_torrentStatuses, kListedStatus);
}

bool TorrentNameLess(const lt::torrent_handle& a, const lt::torrent_handle& b) {
    return NameBytesLess(a.status(lt::torrent_handle::query_name).name,
                         b.status(lt::torrent_handle::query_name).name);
}

bool DirectoryFirstLess(const std::u16string& a, const std::u16string& b) {
    return FolderFirstLess(IsFolderAttributes(win32::GetFileAttributesW(a.c_str())), a,
                           IsFolderAttributes(win32::GetFileAttributesW(b.c_str())), b);
}
