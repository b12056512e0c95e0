/*
 * Writes a 300000-byte single-file payload into the torrent folder and its .torrent into the
 * sandbox, so the engine finds the data complete.
 */
#include "engine/support/complete_torrent.h"

#include "fixtures/torrent/payload.h"

namespace enginetest {

fixtures::MadeTorrent MakeComplete(const EngineEnvironment& environment, const std::string& name) {
    auto content = fixtures::WritePayload(environment.TorrentDir(), name, {{"a.bin", 300000}});
    return fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
}

} // namespace enginetest
