// Waiting for an alert of one type from the session, popping the alerts as the engine does.
#pragma once

#include "core/session.h"
#include "support/wait.h"

#include <libtorrent/alert_types.hpp>
#include <libtorrent/session.hpp>

#include <vector>

namespace enginetest {

// Pops g_session's alerts into `alerts` until a batch holds one of type `Alert`, and returns
// the last of them in that batch (valid until the next pop into `alerts`); null when none came
// within the wait's limit. Alerts of other types are dropped.
template <typename Alert> const Alert* PopUntilAlert(std::vector<libtorrent::alert*>& alerts) {
    const Alert* found = nullptr;
    testsupport::WaitUntil([&] {
        g_session->pop_alerts(&alerts);
        for (const libtorrent::alert* alert : alerts)
            if (auto* typed = libtorrent::alert_cast<Alert>(alert))
                found = typed;
        return found != nullptr;
    });
    return found;
}

} // namespace enginetest
