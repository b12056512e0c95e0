// The session settings that make the engine fast on fast links and keep it a good citizen on
// slow ones: socket buffers, the transport of outgoing connections, request, disk and alert
// queues.
// They sit beside the settings the session takes from the settings store and never touch
// those (alerts, user agent, listen interfaces, rate limits, fingerprint).
#pragma once

#include <libtorrent/settings_pack.hpp>

// Only the tuned values, each set explicitly; everything else stays libtorrent's default.
libtorrent::settings_pack SessionTuning();
