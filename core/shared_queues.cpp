/*
 * Defines the three shared containers, each reached only through its lock.
 */
#include "core/shared_queues.h"

Locked<std::queue<TREQUEST>> g_requests;
Locked<std::vector<libtorrent::torrent_handle>> g_torrentHandles;
Locked<std::queue<ScanJob>> g_scanJobs;
