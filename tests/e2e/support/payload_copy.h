// Whether a downloaded copy of a generated payload is complete.
#pragma once

#include "fixtures/torrent/payload.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace e2e {

// True when every file of `files` below `copy` holds the same bytes as below `original`.
bool SamePayload(const std::filesystem::path& original, const std::filesystem::path& copy,
                 const std::vector<fixtures::PayloadFile>& files);

} // namespace e2e
