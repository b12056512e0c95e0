// A torrent session for tests of what reads it: g_session as a real libtorrent session on
// loopback (no peer discovery; torrents meet peers only when a test connects them), English UI
// texts, and a sandbox folder for payloads and downloads. The session goes with the object.
#pragma once

#include "core/torrent_record.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/sandbox_folder.h"

#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_status.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class LoopbackSession {
  public:
    LoopbackSession();
    ~LoopbackSession();
    LoopbackSession(const LoopbackSession&) = delete;
    LoopbackSession& operator=(const LoopbackSession&) = delete;

    const std::filesystem::path& Root() const { return sandbox_.Path(); }
    std::filesystem::path Sub(const std::string& name) const { return sandbox_.Sub(name); }

    // Writes a payload folder `name` under Root()/content and makes its .torrent.
    fixtures::MadeTorrent MakeTorrent(const std::string& name,
                                      const std::vector<fixtures::PayloadFile>& files);
    // The same as a hybrid torrent (v1 and v2), as libtorrent makes by default: its files are
    // padded up to piece boundaries with padding files.
    fixtures::MadeTorrent MakeHybridTorrent(const std::string& name,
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
    SandboxFolder sandbox_{"harrowmere-session"};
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

} // namespace testsupport
