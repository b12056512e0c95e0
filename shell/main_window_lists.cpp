#include "shell/main_window_lists.h"

#include "shell/filter_text.h"
#include "shell/row_support.h"

#include "core/alerts.h"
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
#include <unordered_set>
#include <utility>
#include <vector>

win32::ThreadOwned<TorrentList> g_torrentList{"g_torrentList"};
win32::ThreadOwned<std::vector<lt::torrent_status>> g_torrentStatuses{"g_torrentStatuses"};
win32::ThreadOwned<FileList> g_fileList{"g_fileList"};

namespace {

namespace lt = libtorrent;

// A torrent's name as the torrent filter matches it (UTF-16, lower-cased), and the UTF-8 name
// it was made from: made again only when the torrent's name changed.
struct FilterName {
    std::string source;
    std::u16string lower;
    bool made = false;
};

// Every row the last Children read made, one per torrent in name order, whether the filter
// kept it or not, with the status of its torrent as last read and its name as the filter
// matches it.
struct BuiltTorrentRows {
    std::vector<rt::com_ptr<TorrentItem>> rows;
    // A listed row's status lives in g_torrentStatuses while its row is listed (moved there, not
    // copied) and comes back here before the rows are listed again (TakeBackListedStatuses).
    std::vector<lt::torrent_status> statuses;
    std::vector<FilterName> filterNames;
    // For each row of g_torrentList, its index among the built rows.
    std::vector<std::size_t> listedAt;
    bool built = false;
};
win32::ThreadOwned<BuiltTorrentRows> g_builtTorrentRows{"g_builtTorrentRows"};

// The name of the built row `i` as the filter matches it: a key in the filter converts and
// lower-cases only the names that changed since the last key, not every torrent's.
const std::u16string& FilterNameOf(std::size_t i) {
    BuiltTorrentRows& built = g_builtTorrentRows.Get();
    built.filterNames.resize(built.rows.size());
    FilterName& cached = built.filterNames[i];
    const std::string& name = built.statuses[i].name;
    if (!cached.made || cached.source != name) {
        std::u16string wide;
        Utf8ToWide(wide, name.c_str());
        cached.lower = ToLowerText(wide);
        cached.source = name;
        cached.made = true;
    }
    return cached.lower;
}

// Where each torrent's row stands in g_torrentList (and its status in g_torrentStatuses).
win32::ThreadOwned<std::unordered_map<lt::torrent_handle, std::uint32_t>> g_listedPlaces{
    "g_listedPlaces"};

// A new g_torrentList of the built rows that the filter passes, with their statuses moved to
// g_torrentStatuses.
TorrentList ListBuiltRows(std::u16string_view torrentFilter) {
    TorrentList& list = g_torrentList.Get();
    std::vector<lt::torrent_status>& listed = g_torrentStatuses.Get();
    auto& places = g_listedPlaces.Get();
    BuiltTorrentRows& built = g_builtTorrentRows.Get();
    list = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentItem>>();
    listed.clear();
    places.clear();
    built.listedAt.clear();
    const NameFilter filter(torrentFilter);
    for (std::size_t i = 0; i < built.rows.size(); ++i) {
        if (!filter.Empty() && !filter.PassesLowerText(FilterNameOf(i)))
            continue;
        lt::torrent_status& status = built.statuses[i];
        places.emplace(status.handle, static_cast<std::uint32_t>(listed.size()));
        list->Append(built.rows[i]);
        built.listedAt.push_back(i);
        listed.push_back(std::move(status));
    }
    return list;
}

// Moves the statuses of the listed rows, the freshest (the progress passes update them there),
// back to their places among the built rows, so that every built row holds its status again.
void TakeBackListedStatuses() {
    std::vector<lt::torrent_status>& listed = g_torrentStatuses.Get();
    BuiltTorrentRows& built = g_builtTorrentRows.Get();
    const std::size_t count = std::min(listed.size(), built.listedAt.size());
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = built.listedAt[k];
        if (i < built.rows.size() && built.rows[i]->Handle() == listed[k].handle)
            built.statuses[i] = std::move(listed[k]);
    }
    listed.clear();
    built.listedAt.clear();
}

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

// Whether two statuses of a torrent hold the same of what a row shows and the filter matches.
bool ShowsTheSame(const lt::torrent_status& a, const lt::torrent_status& b) {
    return a.state == b.state && a.flags == b.flags && a.total == b.total &&
           a.total_done == b.total_done && a.progress == b.progress &&
           a.is_seeding == b.is_seeding && a.name == b.name;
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
    for (const rt::com_ptr<TorrentItem>& item : g_builtTorrentRows.Get().rows)
        if (const std::optional<TorrentUserData*> record = item->KnownRecord())
            records.emplace(item->Handle(), *record);
    g_builtTorrentRows.Get() = BuiltTorrentRows();
    g_builtTorrentRows.Get().built = true;
    if (!g_session)
        return ListBuiltRows(torrentFilter);

    // One status read per torrent, in one call into the session: the names, read once, are
    // what the sort and the filter look at (the torrents in the order get_torrents gives them),
    // and each row shows its torrent's status from it until the next progress pass.
    std::vector<lt::torrent_status> torrents = g_session->get_torrent_status(
        [](const lt::torrent_status&) { return true; }, kShownStatusFlags);
    std::sort(torrents.begin(), torrents.end(),
              [](const lt::torrent_status& a, const lt::torrent_status& b) {
                  return NameBytesLess(a.name, b.name);
              });

    g_builtTorrentRows.Get().rows.reserve(torrents.size());
    for (const lt::torrent_status& torrent : torrents) {
        rt::com_ptr<TorrentItem> row = rt::make_self<TorrentItem>();
        row->SetHandle(torrent.handle);
        row->SetStatus(torrent);
        if (const auto record = records.find(torrent.handle); record != records.end())
            row->SetRecord(record->second);
        g_builtTorrentRows.Get().rows.push_back(std::move(row));
    }
    g_builtTorrentRows.Get().statuses = std::move(torrents);
    return ListBuiltRows(torrentFilter);
}

TorrentList FilteredChildren(std::u16string_view torrentFilter) {
    if (!g_builtTorrentRows.Get().built)
        return Children(torrentFilter);
    TakeBackListedStatuses();
    return ListBuiltRows(torrentFilter);
}

FileList Files(std::u16string_view fileFilter) {
    g_fileList.Get() = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    FileList rows = g_fileList.Get();
    const rt::com_ptr<ITorrentItem> marked =
        g_torrentList.Get() ? OnlyMarkedRow(g_torrentList.Get()) : nullptr;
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
        StringPair folder = ReadSetting(SETTING_TORRENTDIR);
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
        g_session->refresh_torrent_status(&g_torrentStatuses.Get(), kShownStatusFlags);
}

int UpdateListedRows() {
    // The statuses of all listed torrents in one call into the session, not one per row.
    RefreshTorrentStatuses();
    const TorrentList& torrents = g_torrentList.Get();
    const std::vector<lt::torrent_status>& statuses = g_torrentStatuses.Get();
    int changedAndMarked = 0;
    const std::uint32_t count = torrents->Size();
    for (std::uint32_t i = 0; i < count; ++i) {
        const rt::com_ptr<ITorrentItem> row = torrents->GetAt(i);
        TorrentItem* item = rt::get_self<TorrentItem>(row);
        // A row whose status is not the one at its place (which no list build leaves) is asked
        // on its own.
        const bool listed = i < statuses.size() && statuses[i].handle == item->Handle();
        const bool changed =
            listed ? item->UpdateWith(statuses[i]) : row->Update(/*onlyIfChanged=*/true);
        if (changed && row->Sel())
            ++changedAndMarked;
    }
    return changedAndMarked;
}

int UpdateChangedRows(const std::vector<lt::torrent_status>& statuses) {
    const TorrentList& torrents = g_torrentList.Get();
    std::vector<lt::torrent_status>& listed = g_torrentStatuses.Get();
    const auto& places = g_listedPlaces.Get();
    // A torrent may come more than once (its latest status last): a marked row counts once.
    std::unordered_set<const TorrentItem*> changedAndMarked;
    const std::uint32_t count = torrents->Size();
    for (const lt::torrent_status& status : statuses) {
        // A torrent the list does not show (the filter leaves it out, or it came after the
        // list was built) has no row to update.
        const auto place = places.find(status.handle);
        if (place == places.end() || place->second >= count || place->second >= listed.size())
            continue;
        const rt::com_ptr<ITorrentItem> row = torrents->GetAt(place->second);
        TorrentItem* item = rt::get_self<TorrentItem>(row);
        if (item->Handle() != status.handle)
            continue;
        // A status is copied whole only when what a row shows of it moved: the session reports
        // a torrent whose queue position alone moved as changed too (every torrent queued
        // behind one that leaves the queue: thousands a second while a large store is
        // checked), and the status the list holds shows that torrent as it is already.
        lt::torrent_status& kept = listed[place->second];
        if (!ShowsTheSame(kept, status))
            kept = status;
        if (item->UpdateWith(status) && row->Sel())
            changedAndMarked.insert(item);
    }
    return static_cast<int>(changedAndMarked.size());
}

bool TorrentNameLess(const lt::torrent_handle& a, const lt::torrent_handle& b) {
    return NameBytesLess(a.status(lt::torrent_handle::query_name).name,
                         b.status(lt::torrent_handle::query_name).name);
}

bool DirectoryFirstLess(const std::u16string& a, const std::u16string& b) {
    return FolderFirstLess(IsFolderAttributes(win32::GetFileAttributesW(a.c_str())), a,
                           IsFolderAttributes(win32::GetFileAttributesW(b.c_str())), b);
}
