// The libtorrent sessions the benchmark measures Harrowmere against. Each is libtorrent's
// default settings with a list of overrides written "name:value,name:value" (libtorrent's
// setting names; true/false for switches), so a child process gets its peer as one argument.
#pragma once

#include <libtorrent/settings_pack.hpp>

#include <string>
#include <vector>

namespace bench {

struct Peer {
    std::string title;     // as printed
    std::string overrides; // "name:value,..." over libtorrent's defaults
};

// libtorrent as it comes.
Peer PlainLibtorrent();
// libtorrent with Harrowmere's transfer tuning (SessionTuning) and nothing else of Harrowmere:
// what the engine's own work costs shows against it.
Peer LibtorrentWithOurTuning();

// A peer from "title=overrides" as given on the command line.
Peer ParsePeer(const std::string& text);

// libtorrent's defaults with `overrides` applied and listening on an ephemeral port of every
// IPv4 interface; throws on an unknown name or a malformed value.
libtorrent::settings_pack PeerSettings(const std::string& overrides);

// Applies "name:value,..." to `pack`; throws on an unknown name or a malformed value.
void ApplyOverrides(const std::string& overrides, libtorrent::settings_pack& pack);

} // namespace bench
