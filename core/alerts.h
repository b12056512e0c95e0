// The engine's handling of libtorrent alerts and its notifications to the main window.
#pragma once

#include "core/database.h"
#include "core/main_window_interface.h"
#include "win32/messages.h"

#include <libtorrent/alert.hpp>
#include <libtorrent/torrent_handle.hpp>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A removal is under way: set on the engine thread when a removal request reaches libtorrent,
// cleared on the UI thread by the removal notice. While set, added torrents and state updates
// post nothing to the window.
extern std::atomic<bool> g_removalPending;

// Sent (synchronously) to g_mainHwnd when a torrent finishes downloading in this run (not when
// a torrent restored complete is found complete). wParam: the translated title,
// lParam: the torrent's name; both zero-terminated UTF-16, valid until the send returns.
inline constexpr win32::UINT WM_TORRENT_FINISHED = win32::WM_USER + 0x131;

// What the alert handling works with; all of it belongs to the engine thread.
struct AlertContext {
    sqlite::sqlite* connection = nullptr;                  // the engine's own connection
    std::vector<std::u16string>* pendingDeletes = nullptr; // files to delete at the next removal
    MainWindowRef window;                                  // where notifications go
    // Torrents asked for resume data whose answer has not come yet.
    std::set<libtorrent::torrent_handle> savesAsked;
};

// Handles one alert: keeps g_torrentHandles (the torrents that were added: an add that failed
// lists nothing), stores info-hashes (again when the metadata changes a torrent's) and resume
// data in TORRENTS (asking for a torrent's resume data at once when it finishes or gets its
// metadata), deletes the files of a removal with files, and notifies the window. A torrent
// error leaves that torrent in its error state; the engine goes on.
void HandleAlert(const libtorrent::alert* alert, AlertContext& context);

// Asks a torrent for its resume data, with its metadata, and notes that the answer is due.
void RequestResumeData(const libtorrent::torrent_handle& handle, AlertContext& context);

// Handles one alert while the engine ends: only what keeps TORRENTS right (the info-hashes of
// added torrents, resume data) is done; the window, which is closing, is told nothing.
void HandleAlertWhileClosing(const libtorrent::alert* alert, AlertContext& context);

// Runs `work` with the window on the window's UI thread, through its dispatcher queue. A window
// (or queue) that is gone drops the work.
void PostToWindow(const MainWindowRef& window, std::function<void(IMainWindow&)> work);

// The three notices, posted from the engine thread and run on the UI thread.
void NotifyTorrentAdded(const MainWindowRef& window);
void NotifyTorrentRemoved(const MainWindowRef& window);
void NotifyStateUpdate(const MainWindowRef& window);

// Resume data as stored in TORRENTS: base64 in lines of 64 characters, each ended by CR LF;
// empty for no bytes.
std::string ResumeDataText(const std::vector<char>& bytes);
