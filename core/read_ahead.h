// .torrent files read before they are added: a start reads the files that its command line
// names while its window is being made, so that adding them then waits for neither the disk
// nor the parser.
#pragma once

#include "core/torrent_file_batch.h"

#include <string>
#include <vector>

// Starts reading the files of these UTF-8 paths on threads of their own (ReadTorrentFiles),
// and returns. Only on the UI thread.
void ReadTorrentFilesAhead(std::vector<std::string> paths);

// ReadTorrentFiles of `paths`, taking for each path that a read ahead covered what it found
// (waiting for that read to end); the other paths are read now. A read ahead serves the first
// call only. Only on the UI thread.
std::vector<ReadTorrent> ReadTorrentFilesUsingReadAhead(const std::vector<std::string>& paths);
