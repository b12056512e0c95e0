// The process's one libtorrent session and its set-up from the settings store.
#pragma once

#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>

#include <memory>

// The session every part of the program uses; made once by StartSession and kept until the
// process ends.
extern std::shared_ptr<libtorrent::session> g_session;

// The settings the session starts with: alerts the engine handles, the user agent and peer
// fingerprint, the listening interfaces from TCPPORT (kept at libtorrent's default when it is
// no TCP port: not above 0 or above 65535) and the rate limits from DOWNLOADLIMIT and UPLOADLIMIT
// in KiB/s (0: none), over the transfer tuning of SessionTuning.
libtorrent::settings_pack SessionSettings();

// Creates g_session from SessionSettings with the metadata-exchange, peer-exchange and
// smart-ban extensions, after refreshing the UPnP mapping of the listening port. Errors of
// libtorrent or of the settings store pass to the caller.
void StartSession();
