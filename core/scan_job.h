// One job of the malware scan worker's queue, g_scanJobs (core/shared_queues.h).
#pragma once

#include <string>
#include <tuple>
#include <vector>

// The torrent's info-hash text (HashToHex), the full UTF-16 paths of the files
// to scan and the torrent's display name (UTF-8).
using ScanJob = std::tuple<std::string, std::vector<std::u16string>, std::string>;
