// Waiting on a condition that another process brings about: the fixtures' bounded wait.
#pragma once

#include "fixtures/torrent/wait_until.h"

namespace e2e {

using fixtures::WaitUntil;

} // namespace e2e
