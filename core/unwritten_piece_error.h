// A torrent that cannot write its files goes into upload mode and tries writing again later.
// Pieces it had received whole before that are still checked: their blocks never reached the
// file, so the check reads a file that is missing or cannot be opened, and libtorrent takes
// that read for a failure of its own: it stops the torrent with an error, which nothing would
// ever clear, so the torrent would not download again once its folder can be written.
#pragma once

#include <libtorrent/torrent_handle.hpp>

// When the torrent is in upload mode and stopped by an error that a folder it could not write
// leaves behind (the file missing, read-only, not permitted, or out of space), clears the
// error: the torrent stays in upload mode, libtorrent's queue starts it again and it tries
// writing after the session's retry time. True when it cleared one.
bool ClearErrorOfUnwrittenPiece(const libtorrent::torrent_handle& torrent);
