// Torrents that libtorrent has not checked yet: it is still reading their resume data against
// the files, or checking their files, or they wait in its queue to be checked. Until that is
// done such a torrent has no pieces in libtorrent's eyes, so resume data asked of it then would
// say "nothing downloaded" and replace a row's good resume data.
#pragma once

#include <libtorrent/session.hpp>
#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_status.hpp>

#include <set>

// Whether a torrent in this state has not been checked yet.
bool IsUnchecked(libtorrent::torrent_status::state_t state);

// The session's torrents that have not been checked yet, asked in one call.
std::set<libtorrent::torrent_handle> UncheckedTorrents(libtorrent::session& session);
