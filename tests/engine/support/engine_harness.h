// What every engine test process sets up: its own data folder, runtime folder and instance
// name, a fresh database with settings for loopback transfers, and helpers to start, stop and
// watch the engine thread from the test's main thread, which plays the UI thread.
#pragma once

#include "core/database.h"
#include "core/main_window_interface.h"
#include "fixtures/torrent/temp_dir.h"

#include <libtorrent/torrent_handle.hpp>
#include <queue>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

// An unused TCP port on loopback (bound once and released).
std::uint16_t FreePort();

class EngineEnvironment {
  public:
    // Points XDG_DATA_HOME and XDG_RUNTIME_DIR into a fresh temporary folder, gives the
    // instance lock a name of its own, opens the data store and stores UPNPNAT 0, a free
    // TCPPORT and TORRENTDIR = <temp>/Torrents.
    EngineEnvironment();
    ~EngineEnvironment();

    const std::filesystem::path& Root() const { return dir_.path(); }
    std::filesystem::path TorrentDir() const { return dir_.path() / "Torrents"; }
    std::filesystem::path Sub(const std::string& name) const { return dir_.Sub(name); }

  private:
    fixtures::TempDir dir_{"engine"};
};

// Starts EngineThread on a detached thread, as the core start does.
void StartEngine(MainWindowRef window);
// Waits (bounded) until the engine has finished its start-up load and cycles: a request that
// does nothing has left the queue. Rows stored after this are not restored by the running
// engine (which would add their torrents a second time).
bool WaitUntilEngineCycles();
// Sets the quit flag, waits (bounded) until the engine thread has ended, then clears both
// flags so that another engine may start. False when the engine never ended.
bool StopEngine();

// Handles the calling (UI) thread's messages and posted work until `done` holds or the time
// runs out; returns the last answer of `done`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(40));
// Handles the calling thread's messages and work for the given time.
void PumpFor(std::chrono::milliseconds time);

// Every row of TORRENTS (through the shared connection), in row order.
std::vector<Row> TorrentRows();
// The row whose HASH is this text; empty when there is none.
Row RowWithHash(const std::string& hash);
// The session's torrent with this info-hash text, or an invalid handle.
libtorrent::torrent_handle FindTorrent(const std::string& hash);
// Writes a setting.
void StoreSetting(const char* key, const std::string& value);
// Runs an SQL statement with text parameters on the shared connection.
void ExecuteSql(const char* sql, const std::vector<std::string>& parameters = {});

// How many handles the engine's list and the request queue hold.
std::size_t HandleCount();
std::size_t QueuedCount();

// UTF-8 / UTF-16 for test texts.
std::u16string Wide(const std::string& text);
std::string Narrow(const std::u16string& text);

} // namespace enginetest
