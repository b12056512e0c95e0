// What every engine test process sets up: its own desktop folders and instance name, a fresh
// database with settings for loopback transfers, and helpers to start, stop and watch the
// engine thread from the test's main thread, which plays the UI thread.
#pragma once

#include "core/database.h"
#include "core/main_window_interface.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/data_store.h"
#include "support/free_port.h"
#include "support/text.h"
#include "support/wait.h"

#include <libtorrent/torrent_handle.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

using testsupport::FreePort;
using testsupport::Narrow;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::Wide;

// Stores the settings of a program that transfers on loopback only: UPNPNAT 0, a free TCPPORT
// and TORRENTDIR = `torrentFolder` (created).
void StoreLoopbackSettings(const std::filesystem::path& torrentFolder);

class EngineEnvironment : public testsupport::PrivateDataStore {
  public:
    // A private data store, the instance lock under a name of its own and the loopback
    // settings with TORRENTDIR = <sandbox>/Torrents.
    EngineEnvironment();
    // Stops an engine still running and pauses the session, whose files lie in the sandbox.
    ~EngineEnvironment();

    std::filesystem::path TorrentDir() const { return Path() / "Torrents"; }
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

// Every row of TORRENTS (through the shared connection), in row order.
std::vector<Row> TorrentRows();
// The row whose HASH is this text; empty when there is none.
Row RowWithHash(const std::string& hash);
// Whether each of these torrents has a row whose HASH is its info-hash.
bool EveryTorrentStored(const std::vector<fixtures::MadeTorrent>& torrents);
// The session's torrent with this info-hash text, or an invalid handle.
libtorrent::torrent_handle FindTorrent(const std::string& hash);
// Writes a setting.
void StoreSetting(const char* key, const std::string& value);
// Runs an SQL statement with text parameters on the shared connection.
void ExecuteSql(const char* sql, const std::vector<std::string>& parameters = {});

// How many handles the engine's list and the request queue hold.
std::size_t HandleCount();
std::size_t QueuedCount();

} // namespace enginetest
