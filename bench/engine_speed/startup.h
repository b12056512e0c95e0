// The start-up half: many small torrents stored in a real Harrowmere database, restored by the
// engine's own start-up load, then left idle; and the same resume data added to a bare
// libtorrent session, the floor that Harrowmere's figures are set against.
#pragma once

#include <filesystem>

namespace bench {

struct StartupOptions {
    int torrents = 1000;
    int idleSeconds = 60;
};

// Prepares the store, runs both children and prints the figures and ratios.
void RunStartup(const std::filesystem::path& folder, const StartupOptions& options);

// The children. The store's folder holds Harrowmere's data folder ("data") and the torrents'
// content ("Torrents").
int PrepareStoreChild(const std::filesystem::path& storeFolder, int torrents);
int HarrowmereStartupChild(const std::filesystem::path& storeFolder, int torrents, int idleSeconds);
int LibtorrentStartupChild(const std::filesystem::path& storeFolder, int torrents, int idleSeconds);

} // namespace bench
