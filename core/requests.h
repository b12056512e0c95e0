// The engine's requests: the two pushers the UI thread runs under the write lock of g_requests,
// and the executor the engine thread runs at the start of every cycle.
#pragma once

#include "core/request.h"

#include <libtorrent/session.hpp>

#include <memory>
#include <queue>
#include <string>
#include <vector>

// Queues the removal (keeping the files) of the torrent with this info-hash text, and clears
// the HASHTODELETE setting that remembered it. The hash travels in the request itself: a
// setting write that failed would leave an older removal's hash in the setting.
void QueueRemoveRequest(std::queue<TREQUEST>& queue, const std::string& hash);

// Queues the addition of the .torrent file at `path` for the TORRENTS row `rowId` (0: the
// torrent has no row). `torrent`, when given, is the file as read already: the engine adds it
// without reading the file again.
void QueueAddFileRequest(std::queue<TREQUEST>& queue, const std::u16string& path,
                         std::int64_t rowId,
                         std::shared_ptr<libtorrent::torrent_info> torrent = nullptr);

// Runs and pops every queued request in order. Sets *requestRan when at least one request was
// taken off the queue. A request that fails (a source that cannot be loaded, a link that cannot
// be parsed), finds no torrent with its hash, has an unknown kind or comes without a session is
// dropped with a trace line (core/drop_trace.h); the requests behind it still run. A
// remove-with-files request replaces *pendingDeletes with the full paths of the torrent's files.
void RunRequests(std::queue<TREQUEST>& queue, bool* requestRan,
                 const std::shared_ptr<libtorrent::session>& session,
                 std::vector<std::u16string>* pendingDeletes);

// The add parameters of a magnet link. Throws when libtorrent cannot parse it or finds no
// usable info-hash in it (bad hex digits and garbled multihashes parse as an all-zero hash).
libtorrent::add_torrent_params ParseMagnetLink(const std::string& link);

// Add parameters for a torrent of TORRENTS row `rowId`: a fresh per-torrent record as user
// data and, unless the parameters name one already (resume data keeps the folder a torrent
// lies in), the folder for new torrents as save path: TORRENTDIR, or the default torrent
// folder when TORRENTDIR reads empty. Throws when there is neither: a torrent is never saved
// in the current working folder. Adding a torrent the session holds already fails.
void PrepareAdd(libtorrent::add_torrent_params& params, std::int64_t rowId);
