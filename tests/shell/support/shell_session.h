// What a shell test sets up: g_session as a real libtorrent session on loopback (no peer
// discovery; torrents meet peers only when a test connects them), English UI texts, a
// temporary folder for payloads and downloads, and a private data store for the settings.
// Everything is let go when the scope ends: the lists, the session, the data store.
#pragma once

#include "core/torrent_record.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/temp_dir.h"
#include "fixtures/torrent/torrent_maker.h"

#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_status.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shelltest {

inline constexpr std::uint64_t kPiece = 64 * 1024; // the fixtures' piece size
inline constexpr std::uint64_t kMiB = 1024 * 1024;

class ShellSession {
  public:
    ShellSession();
    ~ShellSession();
    ShellSession(const ShellSession&) = delete;
    ShellSession& operator=(const ShellSession&) = delete;

    const std::filesystem::path& Root() const { return dir_.path(); }
    std::filesystem::path Sub(const std::string& name) const { return dir_.Sub(name); }

    // Writes a payload folder `name` under Root()/content and makes its .torrent.
    fixtures::MadeTorrent MakeTorrent(const std::string& name,
                                      const std::vector<fixtures::PayloadFile>& files);
    // The payload's folder under Root()/content.
    std::filesystem::path Content(const fixtures::MadeTorrent& made) const;

    // Adds a made torrent to g_session with its data under `savePath` (what lies there is
    // checked first) and the record as its user data (none for null), running.
    libtorrent::torrent_handle Add(const fixtures::MadeTorrent& made,
                                   const std::filesystem::path& savePath, TorrentUserData* record);
    // Adds a torrent known only by a name and a fresh info-hash, as an unresolved magnet link:
    // without peers it stays downloading its metadata.
    libtorrent::torrent_handle AddWithoutMetadata(const std::string& name,
                                                  TorrentUserData* record = nullptr);

  private:
    fixtures::TempDir dir_{"shell"};
    int magnets_ = 0;
};

// Copies the first `bytes` bytes of a payload file to `target` (creating its folders), so a
// check finds the pieces in them and no more.
void CopyPrefix(const std::filesystem::path& source, const std::filesystem::path& target,
                std::uint64_t bytes);

// Waits (bounded) until the torrent is in the state (and, when given, has this many bytes).
bool WaitForState(const libtorrent::torrent_handle& torrent,
                  libtorrent::torrent_status::state_t state, std::int64_t totalDone = -1);

// The index of the file at this path inside the torrent ("Top/dir/name"); throws when none.
libtorrent::file_index_t FileAt(const libtorrent::torrent_handle& torrent, const std::string& path);

// Sets a file's priority and waits until the torrent reports it.
void SetPriority(const libtorrent::torrent_handle& torrent, libtorrent::file_index_t index,
                 int priority);

// A private data store (XDG_DATA_HOME in a temporary folder) while it lives.
class DataStoreScope {
  public:
    DataStoreScope();
    ~DataStoreScope();
    DataStoreScope(const DataStoreScope&) = delete;
    DataStoreScope& operator=(const DataStoreScope&) = delete;

  private:
    fixtures::TempDir dir_{"shell-data"};
};

// The Name1 of every row of a list, in order.
template <typename List> std::vector<std::u16string> NamesOf(const List& rows) {
    std::vector<std::u16string> names;
    for (const auto& row : rows)
        names.push_back(row->Name1().str());
    return names;
}

// UTF-8 to UTF-16 for test texts.
std::u16string Wide(const std::string& text);

} // namespace shelltest
