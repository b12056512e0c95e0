#include "core/engine.h"

#include "core/adds_in_flight.h"
#include "core/alerts.h"
#include "core/core_start_flags.h"
#include "core/drop_trace.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrent_file.h"
#include "core/unchecked_torrents.h"
#include "win32/crypt.h"
#include "win32/time.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/alert_types.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_info.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

std::atomic<std::uint32_t> g_resumeDataIntervalMs{30000};
std::atomic<std::uint32_t> g_cyclePauseMs{250};
EngineCycleCounts g_engineCycles;

namespace lt = libtorrent;

std::vector<char> ResumeDataBytes(const std::string& text) {
    auto length = static_cast<win32::DWORD>(text.size());
    win32::DWORD size = 0;
    if (!win32::CryptStringToBinaryA(text.c_str(), length, win32::CRYPT_STRING_BASE64, nullptr,
                                     &size, nullptr, nullptr))
        throw std::runtime_error("resume data is not base64");
    std::vector<char> bytes(size);
    if (!win32::CryptStringToBinaryA(text.c_str(), length, win32::CRYPT_STRING_BASE64,
                                     reinterpret_cast<win32::BYTE*>(bytes.data()), &size, nullptr,
                                     nullptr))
        throw std::runtime_error("resume data is not base64");
    bytes.resize(size);
    return bytes;
}

namespace {

std::string Column(const Row& row, const char* name) {
    auto found = row.find(name);
    return found == row.end() ? std::string() : found->second;
}

// A stored row as the trace of one that is skipped names it.
std::string StoredRowName(const Row& row) {
    return "the stored torrent of row " + Column(row, "ID");
}

// How long the engine's end waits for the resume data it asks for: a few seconds, well inside
// the shutdown's wait for the engine.
constexpr std::chrono::milliseconds kClosingSaveLimit{4000};

// Everything one cycle works with.
struct EngineState {
    std::unique_ptr<sqlite::sqlite> connection;
    std::vector<std::u16string> pendingDeletes;
    bool requestRan = false;
    std::vector<lt::alert*> alerts;
    AlertContext context;
};

// The rows whose torrents queued add requests carry.
std::set<std::int64_t> RowsOfQueuedAdds() {
    std::set<std::int64_t> rows;
    g_requests.LockRead([&rows](const std::queue<TREQUEST>& queue) {
        std::queue<TREQUEST> waiting = queue;
        for (; !waiting.empty(); waiting.pop())
            if (waiting.front().kind == TREQ_ADD_FILE && waiting.front().rowId != 0)
                rows.insert(waiting.front().rowId);
    });
    return rows;
}

// Hands each alert of the batch to `handle`, then writes the row updates they brought.
template <typename Handler> void HandleAlertBatch(EngineState& state, Handler handle) {
    for (const lt::alert* alert : state.alerts)
        handle(alert, state.context);
    CommitWrites(state.context);
}

// How many stored torrents are added between two looks at the alerts during the load.
constexpr std::size_t kRowsBetweenAlertBatches = 256;

void LoadStoredTorrents(EngineState& state) {
    if (!state.connection || !state.connection->db)
        return;
    // The rows are read whole before any is added: adding one reads TORRENTDIR through the
    // shared connection, and a read kept open here meanwhile would make a settings write of the
    // UI thread wait on this connection while this thread waits on the shared one.
    std::vector<Row> rows;
    {
        Statement startup(*state.connection, "SELECT * FROM TORRENTS");
        Row row;
        while (NextRow(startup, row))
            rows.push_back(row);
    }
    // A row stored together with a queued request (a .torrent file given on the command line
    // just before this thread began) is the request's to add: loaded here too, its torrent
    // would be added twice.
    const std::set<std::int64_t> queuedRows = RowsOfQueuedAdds();
    std::size_t sinceAlerts = 0;
    state.context.holdAddedNotices = true;
    for (const Row& stored : rows) {
        // The alerts of the torrents added so far are taken as the load goes: left waiting
        // until its end, those of a store of 10,000 torrents (about 1 KiB each) would grow
        // libtorrent's alert queue to 10 MiB and more, which it keeps for good. The window
        // hears of the added torrents once, when the load ends, as it did before.
        if (++sinceAlerts == kRowsBetweenAlertBatches) {
            sinceAlerts = 0;
            g_session->pop_alerts(&state.alerts);
            HandleAlertBatch(state, HandleAlert);
        }
        if (queuedRows.contains(std::atoll(Column(stored, "ID").c_str())))
            continue;
        try {
            std::optional<StoredResume> resume = AddStoredTorrent(stored);
            // What the row holds already needs no write once its torrent is added.
            state.context.restoredRows[std::atoi(Column(stored, "ID").c_str())] = {
                Column(stored, "HASH"), resume};
        } catch (const std::exception& error) {
            // A row whose source cannot be read is skipped at this start and left as it is.
            TraceDropped(StoredRowName(stored), error.what());
        }
    }
    EndOfLoad(state.context);
}

// Gives the pages that the heap holds free back to the system. The load of a large store
// (reading every .torrent file, the first status lists, the state updates of the check that
// follows) frees tens of MiB across the threads' heaps, which the allocator would otherwise
// keep resident for good; done with the timed save, so it follows the load and the checks
// within half a minute, at the cost of one walk over the free memory.
void ReturnFreeHeapMemory() {
    malloc_trim(0);
}

void RunCycles(EngineState& state, win32::DWORD startTick) {
    win32::DWORD lastSave = startTick;
    // The start of the pause under way, kept across the cycles that alerts let begin early, so
    // that the status request still comes once a pause.
    bool pausing = false;
    std::chrono::steady_clock::time_point pauseStart;
    while (true) {
        const std::uint64_t cycle = ++g_engineCycles.cycles;
        state.requestRan = false;
        g_requests.LockWrite([&state](std::queue<TREQUEST>& queue) {
            RunRequests(queue, &state.requestRan, g_session, &state.pendingDeletes);
        });
        if (state.requestRan) {
            ++g_engineCycles.requestCycles;
            g_engineCycles.lastRequestCycle = cycle;
        } else {
            TakeArrivedAlerts();
            g_session->pop_alerts(&state.alerts);
            HandleAlertBatch(state, HandleAlert);
            if (!pausing) {
                pausing = true;
                pauseStart = std::chrono::steady_clock::now();
            }
            // While adds are in flight, alerts that arrive end the pause early: the next cycle
            // handles them at once, and the status request waits for the pause's end.
            if (WaitOutPause(pauseStart, g_cyclePauseMs)) {
                pausing = false;
                g_session->post_torrent_updates(kShownStatusFlags);
                if (win32::GetTickCount() - lastSave > g_resumeDataIntervalMs.load()) {
                    g_torrentHandles.LockRead(
                        [&state](const std::vector<lt::torrent_handle>& list) {
                            SaveAllResumeData(list, state.context);
                        });
                    ReturnFreeHeapMemory();
                    lastSave = win32::GetTickCount();
                }
            }
        }
        if (g_quitRequested)
            return;
    }
}

// Asks every torrent that changed since its last save for resume data and stores the answers,
// and those of the saves asked for before, waiting for them at most kClosingSaveLimit, so that
// a normal close loses nothing.
void SaveChangedResumeData(EngineState& state) {
    state.context.closing = true;
    std::set<lt::torrent_handle>& waiting = state.context.savesAsked;
    std::erase_if(waiting, [](const lt::torrent_handle& handle) { return !handle.is_valid(); });
    // Asked all at once, without waiting for each: a torrent that did not change answers at
    // once that it did not. One not checked yet keeps what its row holds.
    const std::set<lt::torrent_handle> unchecked = UncheckedTorrents(*g_session);
    for (const lt::torrent_handle& handle : g_session->get_torrents())
        if (!unchecked.contains(handle))
            RequestResumeData(handle, state.context, /*onlyIfChanged=*/true);
    const auto deadline = std::chrono::steady_clock::now() + kClosingSaveLimit;
    while (!waiting.empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return;
        g_session->wait_for_alert(std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::milliseconds(100)));
        g_session->pop_alerts(&state.alerts);
        HandleAlertBatch(state, HandleAlertWhileClosing);
    }
}

} // namespace

std::optional<StoredResume> AddStoredTorrent(const Row& row) {
    lt::add_torrent_params params;
    std::optional<StoredResume> stored;
    std::string resumeData = Column(row, "RD");
    std::string magnet = Column(row, "MAGNET");
    std::string file = Column(row, "FILE");
    if (!resumeData.empty()) {
        std::vector<char> bytes = ResumeDataBytes(resumeData);
        // libtorrent's defaults: 10,000,000 bytes, 0x200000 pieces, depth 100, 3,000,000 tokens.
        lt::load_torrent_limits limits;
        params = lt::read_resume_data(bytes, limits);
        stored = DescribeResumeData(params);
        // A torrent that could not write its files when it was saved (its folder full or
        // read-only) was put into upload mode, which its resume data keeps: it tries to
        // download again at once, and goes back into upload mode while it still cannot write.
        params.flags &= ~lt::torrent_flags::upload_mode;
        // Resume data saved with the metadata restores the torrent by itself: its .torrent
        // file is read only without it (the file may have been moved or deleted since).
        if (!params.ti && !file.empty())
            params.ti = LoadTorrentFile(file);
    } else if (!magnet.empty()) {
        params = ParseMagnetLink(magnet);
    } else if (!file.empty()) {
        params.ti = LoadTorrentFile(file);
    } else {
        TraceDropped(StoredRowName(row), "it names no resume data, magnet link or .torrent file");
        return std::nullopt;
    }
    PrepareAdd(params, std::atoi(Column(row, "ID").c_str()));
    AddTorrentAsync(*g_session, std::move(params));
    return stored;
}

void SaveAllResumeData(const std::vector<lt::torrent_handle>& handles, AlertContext& context) {
    HARROWMERE_CHECK_THREAD(context.owner.HasThreadAccess());
    const std::set<lt::torrent_handle> unchecked = UncheckedTorrents(*g_session);
    for (const lt::torrent_handle& handle : handles)
        if (!unchecked.contains(handle))
            RequestResumeData(handle, context, /*onlyIfChanged=*/true);
}

void ReloadHandleList(std::vector<lt::torrent_handle>& handles) {
    handles = g_session->get_torrents();
}

void EngineThread(MainWindowRef window) {
    win32::DWORD startTick = win32::GetTickCount();
    g_engineCycles.cycles = 0;
    g_engineCycles.requestCycles = 0;
    g_engineCycles.lastRequestCycle = 0;
    EngineState state;
    state.connection = OpenDataStoreConnection();
    state.context.connection = state.connection.get();
    state.context.pendingDeletes = &state.pendingDeletes;
    state.context.window = std::move(window);
    if (g_session)
        FollowArrivingAlerts(*g_session);

    LoadStoredTorrents(state);
    if (!g_quitRequested)
        RunCycles(state, startTick);
    SaveChangedResumeData(state);

    g_engineEnded = true;
}
