// A torrent for the program to hold that no peer offers: a one-file payload made in a folder of
// the test's own, and its .torrent file beside it.
#pragma once

#include "e2e/support/program_home.h"
#include "fixtures/torrent/torrent_maker.h"

#include <string>

namespace e2e {

// Makes the payload "<name>/data.bin" below home's "source" folder and "<name>.torrent" below
// its "made" folder.
fixtures::MadeTorrent MakeLonelyTorrent(const ProgramHome& home, const std::string& name);

} // namespace e2e
