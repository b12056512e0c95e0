// Pausing and resuming a torrent for the user. libtorrent adds every torrent auto-managed: its
// queue starts and stops such torrents by itself and so would start a paused one again. A
// torrent the user pauses leaves the queue and stays paused, in this run and (through its
// resume data, which then says paused and not auto-managed) after a restart, until the user
// resumes it, which hands it back to the queue.
#pragma once

#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_handle.hpp>

// Takes the torrent out of libtorrent's queue, then pauses it at once (peers are not told
// first).
void PauseForUser(const libtorrent::torrent_handle& torrent);

// Hands the torrent back to libtorrent's queue and resumes it; the queue may hold it back
// while other torrents take the active slots.
void ResumeForUser(const libtorrent::torrent_handle& torrent);

// Whether torrent flags say "paused by the user": paused and not auto-managed. A paused
// auto-managed torrent is one that libtorrent's queue holds back (it waits for a slot to
// download, seed or be checked).
bool IsPausedByUser(libtorrent::torrent_flags_t flags);
