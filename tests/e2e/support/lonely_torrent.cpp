/*
 * Makes a torrent that no peer serves: it writes a one-file payload of 300000 bytes, then builds
 * its .torrent file from that payload.
 */
#include "e2e/support/lonely_torrent.h"

#include "fixtures/torrent/payload.h"

namespace e2e {

fixtures::MadeTorrent MakeLonelyTorrent(const ProgramHome& home, const std::string& name) {
    const std::filesystem::path content =
        fixtures::WritePayload(home.Sub("source"), name, {{"data.bin", 300000}});
    return fixtures::MakeTorrent(content, home.Sub("made") / (name + ".torrent"));
}

} // namespace e2e
