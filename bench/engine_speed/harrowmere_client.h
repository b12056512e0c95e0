// Harrowmere's own data store, set up in a benchmark child as the program sets it up, in a
// folder of the benchmark's; the child then starts the session (StartSession) and the engine.
#pragma once

#include <filesystem>

namespace bench {

// Points the data folder into `dataFolder`, opens the data store there and stores the settings
// of a run on loopback: no UPnP, a free listening port, `torrentFolder` for downloads.
void OpenHarrowmereStore(const std::filesystem::path& dataFolder,
                         const std::filesystem::path& torrentFolder);

} // namespace bench
