#include "core/alerts.h"

#include "core/adds_in_flight.h"
#include "core/core_start_flags.h"
#include "core/drop_trace.h"
#include "core/engine.h"
#include "core/shared_queues.h"
#include "core/text.h"
#include "core/torrent_record.h"
#include "core/ui_strings.h"
#include "core/unwritten_piece_error.h"
#include "win32/crypt.h"
#include "win32/files.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/window.h"

#include <libtorrent/alert_types.hpp>
#include <libtorrent/operations.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

std::atomic<bool> g_removalPending{false};

namespace lt = libtorrent;

std::string ResumeDataText(const std::vector<char>& bytes) {
    if (bytes.empty())
        return {};
    auto data = reinterpret_cast<const win32::BYTE*>(bytes.data());
    auto size = static_cast<win32::DWORD>(bytes.size());
    win32::DWORD length = 0;
    win32::CryptBinaryToStringW(data, size, win32::CRYPT_STRING_BASE64, nullptr, &length);
    std::string text(length + 100, '\0');
    length = static_cast<win32::DWORD>(text.size());
    if (!win32::CryptBinaryToStringA(data, size, win32::CRYPT_STRING_BASE64, text.data(), &length))
        return {};
    text.resize(length);
    return text;
}

namespace {

// Resume data gathered beyond this is written before the batch ends, so that a save of many
// large torrents never waits whole in memory.
constexpr std::size_t kMostPendingResumeBytes = 8u << 20;

void StoreResumeData(const lt::save_resume_data_alert& alert, AlertContext& context) {
    lt::torrent_handle handle = alert.handle;
    context.savesAsked.erase(handle);
    if (!handle.is_valid() || !context.connection)
        return;
    // A running torrent answers every time (libtorrent counts its running time as a change):
    // what it answers is written only when a restart would restore something else from it,
    // or, at the end, when its transfer totals moved.
    const StoredResume current = DescribeResumeData(alert.params);
    auto known = context.stored.find(handle);
    if (known != context.stored.end() && known->second.digest == current.digest &&
        (!context.closing || known->second.SameTotals(current)))
        return;
    std::string text = ResumeDataText(lt::write_resume_data_buf(alert.params));
    context.writes.StoreResumeData(HashToHex(handle.info_hashes()), std::move(text), handle,
                                   current);
    if (context.writes.PendingBytes() > kMostPendingResumeBytes)
        CommitWrites(context);
}

// Writes the torrent's info-hash text into the row of its record.
void StoreHash(const lt::torrent_handle& handle, const TorrentUserData* record,
               AlertContext& context) {
    if (!record || !context.connection)
        return;
    context.writes.StoreHash(record->id, HashToHex(handle.info_hashes()));
}

// A torrent that was added: its row gets its info-hash unless the row, loaded at start, holds
// it already; a torrent restored from its row's resume data has that stored.
void RecordAddedTorrent(const lt::torrent_handle& handle, const TorrentUserData* record,
                        AlertContext& context) {
    if (!record || !context.connection)
        return; // no row to store anything in
    auto restored = context.restoredRows.find(record->id);
    if (restored == context.restoredRows.end()) {
        StoreHash(handle, record, context);
        return;
    }
    if (restored->second.hash != HashToHex(handle.info_hashes()))
        StoreHash(handle, record, context);
    if (restored->second.resume)
        context.stored[handle] = *restored->second.resume;
    context.restoredRows.erase(restored);
}

// A torrent added by a link that named only its v2 info-hash learns its v1 hash with the
// metadata, and with it the text it is known by: the row follows, so that its resume data
// and its removal find it.
void MetadataReceived(const lt::metadata_received_alert& alert, AlertContext& context) {
    StoreHash(alert.handle, GetTorrentUserData(alert.handle), context);
    // A restart must not lose what just arrived: saved now, not at the next timed save.
    RequestResumeData(alert.handle, context, /*onlyIfChanged=*/false);
}

void TorrentAdded(const lt::add_torrent_alert& alert, AlertContext& context) {
    AddAnswered();
    lt::torrent_handle handle = alert.handle;
    // An add that failed carries no torrent: there is nothing to list, and no info-hash to
    // write into its row (which keeps what it held).
    if (alert.error || !handle.is_valid())
        return;
    g_torrentHandles.LockWrite(
        [&handle](std::vector<lt::torrent_handle>& handles) { handles.push_back(handle); });
    RecordAddedTorrent(handle, alert.params.userdata.get<TorrentUserData>(), context);
    if (context.holdAddedNotices)
        context.addedWhileHeld = true;
    else if (!g_removalPending)
        NotifyTorrentAdded(context.window);
}

void TorrentRemoved(const lt::torrent_removed_alert& alert, AlertContext& context) {
    context.savesAsked.erase(alert.handle); // a removed torrent answers no more
    context.stored.erase(alert.handle);
    for (const std::u16string& path : *context.pendingDeletes)
        win32::DeleteFileW(path.c_str());
    context.pendingDeletes->clear();
    NotifyTorrentRemoved(context.window);
    g_torrentHandles.LockWrite(ReloadHandleList);
}

void TorrentFinished(const lt::torrent_finished_alert& alert, AlertContext& context) {
    // A restart must not find it below 100 %: saved now, not at the next timed save.
    RequestResumeData(alert.handle, context, /*onlyIfChanged=*/false);
    // libtorrent also reports a torrent that was complete when it was restored, once it has
    // checked it: only one that downloaded in this run has finished downloading now.
    if (alert.handle.status().total_payload_download == 0)
        return;
    // A closing window's thread waits for the engine's end and handles no message: a
    // synchronous notice would hold the engine until the process ends, and with it the saves
    // of its end (this torrent's too). Nobody would see the notice anyway.
    if (g_quitRequested)
        return;
    std::u16string name;
    Utf8ToWide(name, alert.torrent_name());
    win32::SendMessageW(g_mainHwnd, WM_TORRENT_FINISHED,
                        reinterpret_cast<win32::WPARAM>(UiString(kStringTorrentFinished)),
                        reinterpret_cast<win32::LPARAM>(name.c_str()));
}

// A torrent could not read or write one of its files. On a write that failed for want of space
// or of write access, libtorrent has put the torrent into upload mode: it only seeds until its
// next try to write (see the session's tuning). The check of a piece whose blocks that write
// never stored fails as well and stops the torrent with an error, which is cleared so that the
// torrent goes on once it can write.
void FileError(const lt::file_error_alert& alert) {
    std::string why = std::string(lt::operation_name(alert.op)) + " " + alert.filename() + ": " +
                      alert.error.message();
    if (alert.handle.flags() & lt::torrent_flags::upload_mode)
        why += "; it stops downloading and only seeds until it can write again";
    TraceFileError(alert.torrent_name(), why);
    ClearErrorOfUnwrittenPiece(alert.handle);
}

// An answer to a request for resume data that brought none: the torrent had not changed, or
// is being removed.
void ResumeDataFailed(const lt::save_resume_data_failed_alert& alert, AlertContext& context) {
    context.savesAsked.erase(alert.handle);
}

void DispatchAlert(const lt::alert* alert, AlertContext& context) {
    if (auto* resume = lt::alert_cast<lt::save_resume_data_alert>(alert))
        StoreResumeData(*resume, context);
    else if (auto* added = lt::alert_cast<lt::add_torrent_alert>(alert))
        TorrentAdded(*added, context);
    else if (auto* removed = lt::alert_cast<lt::torrent_removed_alert>(alert))
        TorrentRemoved(*removed, context);
    else if (auto* failed = lt::alert_cast<lt::save_resume_data_failed_alert>(alert))
        ResumeDataFailed(*failed, context);
    else if (auto* finished = lt::alert_cast<lt::torrent_finished_alert>(alert))
        TorrentFinished(*finished, context);
    else if (auto* metadata = lt::alert_cast<lt::metadata_received_alert>(alert))
        MetadataReceived(*metadata, context);
    else if (auto* fileError = lt::alert_cast<lt::file_error_alert>(alert))
        FileError(*fileError);
    else if (auto* update = lt::alert_cast<lt::state_update_alert>(alert)) {
        // The statuses are taken over, not copied: the batch's alerts are the engine's until
        // its next pop, and nothing reads this one again.
        RecordChangedStatuses(std::move(const_cast<lt::state_update_alert*>(update)->status));
        if (!g_removalPending)
            NotifyStateUpdate(context.window);
    } else if (auto* priorities = lt::alert_cast<lt::file_prio_alert>(alert)) {
        // The file rows of the torrent show its new priorities from the next progress notice.
        RecordFilePrioritiesApplied(priorities->handle);
        if (!g_removalPending)
            NotifyStateUpdate(context.window);
    } else if (auto* dropped = lt::alert_cast<lt::alerts_dropped_alert>(alert)) {
        // A state update that was dropped took the changes of its torrents with it: the next
        // progress notice reads every status.
        if (dropped->dropped_alerts.test(
                static_cast<std::size_t>(lt::state_update_alert::alert_type)))
            RecordStateUpdate(/*anyChanged=*/true);
    }
    // A torrent_error_alert needs nothing: the torrent stays in its error state (paused, with
    // its error shown in its status) and every other torrent and request goes on.
}

void DispatchAlertWhileClosing(const lt::alert* alert, AlertContext& context) {
    if (auto* resume = lt::alert_cast<lt::save_resume_data_alert>(alert)) {
        StoreResumeData(*resume, context);
    } else if (auto* failed = lt::alert_cast<lt::save_resume_data_failed_alert>(alert)) {
        ResumeDataFailed(*failed, context);
    } else if (auto* added = lt::alert_cast<lt::add_torrent_alert>(alert)) {
        AddAnswered();
        if (!added->error && added->handle.is_valid())
            RecordAddedTorrent(added->handle, added->params.userdata.get<TorrentUserData>(),
                               context);
    } else if (auto* metadata = lt::alert_cast<lt::metadata_received_alert>(alert)) {
        StoreHash(metadata->handle, GetTorrentUserData(metadata->handle), context);
    } else if (auto* finished = lt::alert_cast<lt::torrent_finished_alert>(alert)) {
        RequestResumeData(finished->handle, context, /*onlyIfChanged=*/false);
    }
}

// Runs `dispatch` on the alert. An alert may name a torrent that has left the session since
// libtorrent posted it (removed right after it finished, say): libtorrent then throws at the
// first question about it. Such an alert, or one whose handling fails otherwise, is dropped
// with a trace; the engine goes on with the next.
void DispatchGuarded(const lt::alert* alert, AlertContext& context,
                     void (*dispatch)(const lt::alert*, AlertContext&)) {
    HARROWMERE_CHECK_THREAD(context.owner.HasThreadAccess());
    try {
        dispatch(alert, context);
    } catch (const std::exception& error) {
        TraceDropped(std::string("the alert ") + alert->what(), error.what());
    }
}

} // namespace

void HandleAlert(const lt::alert* alert, AlertContext& context) {
    DispatchGuarded(alert, context, DispatchAlert);
}

void HandleAlertWhileClosing(const lt::alert* alert, AlertContext& context) {
    DispatchGuarded(alert, context, DispatchAlertWhileClosing);
}

void EndOfLoad(AlertContext& context) {
    HARROWMERE_CHECK_THREAD(context.owner.HasThreadAccess());
    context.holdAddedNotices = false;
    if (std::exchange(context.addedWhileHeld, false) && !g_removalPending)
        NotifyTorrentAdded(context.window);
}

void CommitWrites(AlertContext& context) {
    HARROWMERE_CHECK_THREAD(context.owner.HasThreadAccess());
    if (context.writes.Empty())
        return;
    TorrentWrites::Outcome outcome = context.writes.Commit(context.connection);
    for (const auto& [handle, described] : outcome.stored)
        context.stored[handle] = described;
    // Not stored: the next answer is written whatever it holds.
    for (const lt::torrent_handle& handle : outcome.lost)
        context.stored.erase(handle);
}

void RequestResumeData(const lt::torrent_handle& handle, AlertContext& context,
                       bool onlyIfChanged) {
    HARROWMERE_CHECK_THREAD(context.owner.HasThreadAccess());
    if (!handle.is_valid())
        return;
    lt::resume_data_flags_t flags = lt::torrent_handle::save_info_dict;
    if (onlyIfChanged && context.stored.contains(handle))
        flags |= lt::torrent_handle::only_if_modified;
    try {
        handle.save_resume_data(flags);
    } catch (const lt::system_error&) {
        return; // the torrent left the session since is_valid: nothing to save
    }
    context.savesAsked.insert(handle);
}

namespace {

std::atomic<bool> g_refreshQueued{false};
std::atomic<bool> g_progressQueued{false};

// What the state updates since the last progress notice ran carried, gathered on the engine
// thread and taken by the next notice.
struct PendingStatusChanges {
    std::mutex mutex;
    StatusChanges changes;
};
PendingStatusChanges g_pendingChanges;

// The changes gathered so far, leaving none.
StatusChanges TakeStatusChanges() {
    const std::lock_guard<std::mutex> lock(g_pendingChanges.mutex);
    return std::exchange(g_pendingChanges.changes, StatusChanges());
}

// Clears its flag when the posted work goes: run, dropped, or never posted.
struct QueuedFlag {
    std::atomic<bool>& queued;
    ~QueuedFlag() { queued = false; }
};

// Posts `work` unless work posted with the same flag has neither run nor gone yet.
void PostUnlessQueued(std::atomic<bool>& queued, const MainWindowRef& window,
                      void (*work)(IMainWindow&)) {
    if (queued.exchange(true))
        return;
    auto flag = std::make_shared<QueuedFlag>(queued);
    PostToWindow(window, [flag, work](IMainWindow& target) {
        flag->queued = false;
        work(target);
    });
}

} // namespace

void NotifyTorrentAdded(const MainWindowRef& window) {
    PostUnlessQueued(g_refreshQueued, window, [](IMainWindow& target) { target.Refresh(); });
}

void NotifyTorrentRemoved(const MainWindowRef& window) {
    PostToWindow(window, [](IMainWindow& target) {
        g_removalPending = false;
        target.Refresh();
    });
}

void NotifyStateUpdate(const MainWindowRef& window) {
    PostUnlessQueued(g_progressQueued, window, [](IMainWindow& target) {
        // Taken when the notice runs: a change recorded after this point is the next one's.
        const StatusChanges changes = TakeStatusChanges();
        target.UpdateProgress(&changes);
    });
}

void RecordStateUpdate(bool anyChanged) {
    if (!anyChanged)
        return;
    const std::lock_guard<std::mutex> lock(g_pendingChanges.mutex);
    g_pendingChanges.changes.unknown = true;
}

void RecordChangedStatuses(std::vector<lt::torrent_status> statuses) {
    const std::lock_guard<std::mutex> lock(g_pendingChanges.mutex);
    std::vector<lt::torrent_status>& gathered = g_pendingChanges.changes.statuses;
    if (gathered.empty())
        gathered = std::move(statuses);
    else
        gathered.insert(gathered.end(), std::make_move_iterator(statuses.begin()),
                        std::make_move_iterator(statuses.end()));
}

void RecordFilePrioritiesApplied(const lt::torrent_handle& handle) {
    const std::lock_guard<std::mutex> lock(g_pendingChanges.mutex);
    g_pendingChanges.changes.prioritiesApplied.push_back(handle);
}

bool PostToWindow(const MainWindowRef& window, std::function<void(IMainWindow&)> work) {
    if (!window)
        return false;
    try {
        rt::com_ptr<xaml::IWindow> native = window.try_as<xaml::IWindow>();
        rt::com_ptr<xaml::IDispatcherQueue> queue =
            native ? native->DispatcherQueue().try_as<xaml::IDispatcherQueue>() : nullptr;
        if (!queue) {
            TraceDropped("a notice to the window", "the window has no dispatcher queue");
            return false;
        }
        if (queue->TryEnqueue(xaml::DispatcherQueueHandler(
                [target = window, work = std::move(work)] { work(*target); })))
            return true;
        TraceDropped("a notice to the window", "the window's queue has shut down");
    } catch (const std::exception& error) {
        // The window or its queue is gone (the window closes): the notice is dropped.
        TraceDropped("a notice to the window", error.what());
    }
    return false;
}
