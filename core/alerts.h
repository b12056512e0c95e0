// The engine's handling of libtorrent alerts and its notifications to the main window.
#pragma once

#include "core/database.h"
#include "core/main_window_interface.h"
#include "core/torrent_writes.h"
#include "win32/messages.h"
#include "win32/owner_thread.h"

#include <libtorrent/alert.hpp>
#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_status.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A removal is under way: set on the engine thread when a removal request reaches libtorrent,
// cleared on the UI thread by the removal notice. While set, added torrents and state updates
// post nothing to the window.
extern std::atomic<bool> g_removalPending;

// Sent (synchronously) to g_mainHwnd when a torrent finishes downloading in this run (not when
// a torrent restored complete is found complete), unless the window is closing (the quit flag
// is set). wParam: the translated title, lParam: the torrent's name; both zero-terminated
// UTF-16, valid until the send returns.
inline constexpr win32::UINT WM_TORRENT_FINISHED = win32::WM_USER + 0x131;

// A row of TORRENTS as the start-up load found it, kept until its torrent's add alert.
struct RestoredRow {
    std::string hash;                   // its HASH
    std::optional<StoredResume> resume; // its resume data (RD), when it holds some
};

// What the alert handling works with; all of it belongs to the engine thread (the thread that
// made it), and the functions that take it check that they run there.
struct AlertContext {
    sqlite::sqlite* connection = nullptr;                  // the engine's own connection
    std::vector<std::u16string>* pendingDeletes = nullptr; // files to delete at the next removal
    MainWindowRef window;                                  // where notifications go
    // Torrents asked for resume data whose answer has not come yet.
    std::set<libtorrent::torrent_handle> savesAsked;
    // What each torrent's row holds of its resume data, as far as the engine knows (restored
    // from it or written since). A torrent missing here has nothing of its present state
    // stored: its next answer is written whatever it holds, and it is asked even when
    // libtorrent saw no change.
    std::map<libtorrent::torrent_handle, StoredResume> stored;
    // The rows loaded at start, by ID, until their torrents are added.
    std::unordered_map<std::int64_t, RestoredRow> restoredRows;
    // Row updates gathered while a batch of alerts is handled (see CommitWrites).
    TorrentWrites writes;
    // The engine ends: an answer whose transfer totals moved is written too.
    bool closing = false;
    // The start-up load runs: added torrents are noted here instead of each batch telling the
    // window, which hears of them once the load has ended (see EndOfLoad).
    bool holdAddedNotices = false;
    bool addedWhileHeld = false;
    win32::OwnerThread owner;
};

// Handles one alert: keeps g_torrentHandles (the torrents that were added: an add that failed
// lists nothing), stores info-hashes (again when the metadata changes a torrent's; not when a
// restored row holds it already) and resume data in TORRENTS (only when it brings a restart
// back to another torrent than the row does now; asking for a torrent's resume data at once
// when it finishes or gets its metadata), deletes the files of a removal with files, and
// notifies the window. A torrent error leaves that torrent in its error state; the engine goes
// on. The row updates wait in context.writes for CommitWrites.
void HandleAlert(const libtorrent::alert* alert, AlertContext& context);

// Handles one alert while the engine ends: only what keeps TORRENTS right (the info-hashes of
// added torrents, resume data, a save of a torrent that finishes) is done; the window, which
// is closing, is told nothing.
void HandleAlertWhileClosing(const libtorrent::alert* alert, AlertContext& context);

// The start-up load has ended: the window hears of the torrents added during it.
void EndOfLoad(AlertContext& context);

// Writes the row updates gathered since the last call in one transaction, and notes which
// torrents' resume data is stored now and which not.
void CommitWrites(AlertContext& context);

// Asks a torrent for its resume data, with its metadata, and notes that the answer is due.
// With `onlyIfChanged`, a torrent whose row holds its resume data and that libtorrent has seen
// no change of since its last save (a paused one) answers "not modified" instead.
void RequestResumeData(const libtorrent::torrent_handle& handle, AlertContext& context,
                       bool onlyIfChanged);

// Runs `work` with the window on the window's UI thread, through its dispatcher queue. A window
// (or queue) that is gone drops the work; false then.
bool PostToWindow(const MainWindowRef& window, std::function<void(IMainWindow&)> work);

// The three notices, posted from the engine thread and run on the UI thread. A refresh and a
// progress update read the session when they run, so one of a kind that waits in the window's
// queue covers every add or state update before it: no second one is queued behind it (a
// thousand stored torrents would otherwise queue a thousand rebuilds of the whole list).
void NotifyTorrentAdded(const MainWindowRef& window);
void NotifyTorrentRemoved(const MainWindowRef& window);
// The progress notice hands the window what the state updates since the previous notice
// carried.
void NotifyStateUpdate(const MainWindowRef& window);

// The torrent statuses the session's state updates ask for: what the torrent rows show (the
// name, and the done bytes with those of the pieces still under way), nothing more.
inline constexpr libtorrent::status_flags_t kShownStatusFlags =
    libtorrent::torrent_handle::query_name |
    libtorrent::torrent_handle::query_accurate_download_counters;

// What the state updates since the previous progress notice carried.
struct StatusChanges {
    // Some update's torrents are not known (a test's update, or one libtorrent dropped): every
    // status is to be read again.
    bool unknown = false;
    // The statuses of the torrents that changed, in the order the updates carried them: a
    // torrent that changed in several updates is here as often, its latest status last.
    std::vector<libtorrent::torrent_status> statuses;
    // The torrents whose new file priorities libtorrent has applied: it takes a change on its
    // disk thread, so a file row read just after the change may still show the old priority.
    std::vector<libtorrent::torrent_handle> prioritiesApplied;
};

// Records a state update of the engine: whether it carried a torrent that changed since the
// one before, without saying which (the next notice then reads every status). Any thread.
void RecordStateUpdate(bool anyChanged);
// Records the statuses a state update of the engine carried: those of the torrents that
// changed since the one before. Any thread.
void RecordChangedStatuses(std::vector<libtorrent::torrent_status> statuses);
// Records that libtorrent applied new file priorities of the torrent `handle`. Any thread.
void RecordFilePrioritiesApplied(const libtorrent::torrent_handle& handle);

// Resume data as stored in TORRENTS: base64 in lines of 64 characters, each ended by CR LF;
// empty for no bytes.
std::string ResumeDataText(const std::vector<char>& bytes);
