// The three lists of the main window, each a new collection at every read, built from the
// current state: the torrent rows of the session (sorted by name, filtered by the torrent
// filter; a change of the filter alone filters the rows of the last build again), the file
// rows of the one marked torrent (filtered by the file filter) and the entries of the torrent
// folder (folders first). The last torrent and file lists stay reachable process-wide for the
// progress pass and the commands. UI thread only.
#pragma once

#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"

#include "rt/collections.h"

#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_status.hpp>

#include "win32/thread_owned.h"
#include <string>
#include <string_view>
#include <vector>

using TorrentList = rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentItem>>>;
using FileList = rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>>;

// The list the last Children read returned (null before the first); replaced at the start of
// every read.
extern win32::ThreadOwned<TorrentList> g_torrentList;
// The statuses of the rows of g_torrentList, in row order, as the last Children read or
// progress pass (RefreshTorrentStatuses) read them.
extern win32::ThreadOwned<std::vector<libtorrent::torrent_status>> g_torrentStatuses;
// The list the last Files read returned (null before the first); the same rules.
extern win32::ThreadOwned<FileList> g_fileList;

// One row per torrent of g_session, sorted by name (TorrentNameLess), leaving out the torrents
// whose name the filter does not pass; empty without a session. The statuses of all torrents
// are read in one call, and each row is given its torrent's. A libtorrent failure passes to
// the caller.
TorrentList Children(std::u16string_view torrentFilter);

// The rows of the last Children read, without asking the session: a new list (g_torrentList
// replaced, as by Children) of the rows that read built for every torrent, in the same order,
// leaving out those whose name (as the row's torrent last reported it) the filter does not
// pass. For a change of the filter alone: the torrents are those of the last read. Builds as
// Children does before the first read.
TorrentList FilteredChildren(std::u16string_view torrentFilter);

// Reads g_torrentStatuses again, with the torrents' names, in one call into the session and in
// place (a status whose torrent has gone keeps what it held); nothing without a session.
void RefreshTorrentStatuses();

// The progress pass over every row of g_torrentList: reads the statuses again
// (RefreshTorrentStatuses) and updates each row with its own (TorrentItem::UpdateWith; a row
// whose status is not the one at its place is asked on its own). Returns how many rows reported
// a change and are marked.
int UpdateListedRows();
// The progress pass over the rows of g_torrentList whose torrents have these statuses (those
// that changed, a torrent perhaps more than once, its latest status last): each such row, and
// its place in g_torrentStatuses, takes its torrent's statuses in order; the other rows stay as
// they are. Returns how many rows reported a change and are marked.
int UpdateChangedRows(const std::vector<libtorrent::torrent_status>& statuses);

// One row per file of the one marked row of g_torrentList, in file order, leaving out the files
// whose path inside the torrent the filter does not pass and libtorrent's padding files; empty
// unless exactly one row is marked and its torrent has metadata. Every file but the padding gets
// an entry, keyed by its file index, in the torrent's record (when it has one), which keeps its
// mark across rebuilds.
FileList Files(std::u16string_view fileFilter);

// One row per entry of the TORRENTDIR folder (one level, folders first, then by path); empty
// when the folder is missing, empty or cannot be listed. Never fails.
FileList Torrents();

// Whether torrent a's name sorts before torrent b's: their UTF-8 bytes compared as unsigned
// values, a prefix first; no case folding, so "B" < "a" < "b".
bool TorrentNameLess(const libtorrent::torrent_handle& a, const libtorrent::torrent_handle& b);

// Whether folder entry path a sorts before path b: a folder (or an entry whose attributes
// cannot be read) before a file; otherwise the UTF-16 units compared unsigned, a prefix first.
bool DirectoryFirstLess(const std::u16string& a, const std::u16string& b);
