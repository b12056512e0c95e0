/*
 * Prepares an engine test's settings and drives the engine thread through globals it shares with
 * that thread. StartEngine runs EngineThread on a detached thread and resets two flags; StopEngine
 * raises g_quitRequested, pumps until the engine has reported its end and the thread function has
 * returned, then clears the flags so another engine can start. The row and handle helpers read the
 * shared database connection and the engine's locked lists.
 */
#include "engine/support/engine_harness.h"

#include "core/core_start_flags.h"
#include "core/engine.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"

#include <atomic>
#include <thread>

namespace enginetest {

namespace lt = libtorrent;
using namespace std::chrono_literals;

void StoreLoopbackSettings(const std::filesystem::path& torrentFolder) {
    StoreSetting(SETTING_UPNPNAT, "0");
    StoreSetting(SETTING_TCPPORT, std::to_string(FreePort()));
    std::filesystem::create_directories(torrentFolder);
    StoreSetting(SETTING_TORRENTDIR, torrentFolder.string());
}

EngineEnvironment::EngineEnvironment() : PrivateDataStore("engine") {
    // The sandbox folder's name makes the instance lock name, so test processes with different
    // sandboxes do not share one lock.
    g_instanceMutexName = u"Global\\HarrowmereTest-" + Wide(Path().filename().string());
    StoreLoopbackSettings(TorrentDir());
}

EngineEnvironment::~EngineEnvironment() {
    StopEngine();
    // The session's files lie in the sandbox: let it go before the folder does.
    if (g_session)
        g_session->pause();
}

namespace {
bool g_engineRunning = false;                    // started by this test and not stopped yet
std::atomic<bool> g_engineThreadReturned{false}; // EngineThread has returned
} // namespace

void StartEngine(MainWindowRef window) {
    g_engineRunning = true;
    // Reset before the thread starts, so StopEngine cannot see the value left by an earlier
    // engine.
    g_engineThreadReturned = false;
    std::thread([window = std::move(window)]() mutable {
        EngineThread(std::move(window));
        g_engineThreadReturned = true;
    }).detach();
}

bool WaitUntilEngineCycles() {
    // A request of kind 0 leaves the queue only once the engine's loop takes requests, which shows
    // it is past its start-up load.
    g_requests.LockWrite([](std::queue<TREQUEST>& queue) {
        TREQUEST nothing;
        nothing.kind = 0;
        queue.push(nothing);
    });
    return PumpUntil([] { return QueuedCount() == 0; });
}

bool StopEngine() {
    if (!g_engineRunning)
        return true;
    g_engineRunning = false;
    g_quitRequested = true;
    // The engine reports its end before it lets go of its connection and its window
    // reference; waiting for the thread function's return makes sure the test's own window
    // reference is the last one.
    bool ended = PumpUntil([] { return g_engineEnded && g_engineThreadReturned; }, 20s);
    // Both flags are cleared even when the wait timed out, so a later StartEngine is not told to
    // quit at once.
    g_quitRequested = false;
    g_engineEnded = false;
    return ended;
}

std::vector<Row> TorrentRows() {
    std::vector<Row> rows;
    // ORDER BY ID gives the row order; each Row is copied out before the next step.
    Statement select(g_database, "SELECT * FROM TORRENTS ORDER BY ID");
    Row row;
    while (NextRow(select, row))
        rows.push_back(row);
    return rows;
}

Row RowWithHash(const std::string& hash) {
    for (const Row& row : TorrentRows()) {
        auto found = row.find("HASH");
        // Rows without a HASH column are skipped; an empty Row means no match.
        if (found != row.end() && found->second == hash)
            return row;
    }
    return {};
}

bool EveryTorrentStored(const std::vector<fixtures::MadeTorrent>& torrents) {
    // An empty list gives true.
    for (const fixtures::MadeTorrent& torrent : torrents)
        if (RowWithHash(torrent.infoHashHex).empty())
            return false;
    return true;
}

lt::torrent_handle FindTorrent(const std::string& hash) {
    for (const lt::torrent_handle& handle : g_session->get_torrents()) {
        // Compared as hex text made from the handle's info-hashes; a default, invalid handle comes
        // back when none matches.
        if (HashToHex(handle.info_hashes()) == hash)
            return handle;
    }
    return {};
}

void StoreSetting(const char* key, const std::string& value) {
    Setting(key, value.c_str(), /*write=*/true);
}

void ExecuteSql(const char* sql, const std::vector<std::string>& parameters) {
    Statement statement(g_database, sql);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        statement.BindText(static_cast<int>(i + 1), parameters[i]);
    statement.Step();
}

std::size_t HandleCount() {
    std::size_t count = 0;
    // Read under the list's lock because the engine thread changes the list.
    g_torrentHandles.LockRead(
        [&count](const std::vector<lt::torrent_handle>& list) { count = list.size(); });
    return count;
}

std::size_t QueuedCount() {
    std::size_t count = 0;
    g_requests.LockRead([&count](const std::queue<TREQUEST>& queue) { count = queue.size(); });
    return count;
}

} // namespace enginetest
