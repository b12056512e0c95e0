// A torrent whose whole content already lies in an engine test's torrent folder: once the
// engine has checked it, it seeds.
#pragma once

#include "engine/support/engine_harness.h"
#include "fixtures/torrent/torrent_maker.h"

#include <string>

namespace enginetest {

// Writes the payload `name` (one file, a.bin) into the torrent folder and its .torrent beside
// the sandbox's other files.
fixtures::MadeTorrent MakeComplete(const EngineEnvironment& environment, const std::string& name);

} // namespace enginetest
