/*
 * Points the program's data and runtime folders into a benchmark folder through the XDG variables,
 * then opens its data store there and stores loopback settings. It throws when the store did not
 * open.
 */
#include "harrowmere_client.h"

#include "core/database.h"
#include "core/settings.h"
#include "engine/support/engine_harness.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace bench {

void OpenHarrowmereStore(const std::filesystem::path& dataFolder,
                         const std::filesystem::path& torrentFolder) {
    std::filesystem::create_directories(dataFolder / "runtime");
    setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dataFolder / "runtime").c_str(), 1);
    InitDataStore();
    if (!g_database || !g_database->db)
        throw std::runtime_error("no data store in " + dataFolder.string());
    enginetest::StoreLoopbackSettings(torrentFolder);
}

} // namespace bench
