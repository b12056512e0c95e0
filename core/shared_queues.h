// The containers that the core's threads share, each reached only through its
// lock. Built during static initialisation and kept for the life of the process.
//
// Lock order: where both are held, g_torrentHandles (read) is taken before
// g_requests (write); nothing run under g_requests takes g_torrentHandles.
#pragma once

#include "core/locked.h"
#include "core/request.h"
#include "core/scan_job.h"

#include <libtorrent/torrent_handle.hpp>

#include <queue>
#include <vector>

// Work for the engine thread: pushed by the UI thread, run and popped by the engine.
extern Locked<std::queue<TREQUEST>> g_requests;
// The session's torrents: written by the engine thread, read by both threads.
extern Locked<std::vector<libtorrent::torrent_handle>> g_torrentHandles;
// The scan worker's jobs.
extern Locked<std::queue<ScanJob>> g_scanJobs;
