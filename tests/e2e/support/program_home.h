// A private home for one test's runs of the program: its own HOME and XDG data, config, cache
// and runtime folders in a temporary folder, so that the program's database, torrent folder,
// registry hive and desktop entries never meet the user's or another test's.
#pragma once

#include "fixtures/torrent/temp_dir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

class ProgramHome {
  public:
    ProgramHome();

    const std::filesystem::path& Root() const { return dir_.path(); }
    std::filesystem::path Home() const { return Root() / "home"; }
    std::filesystem::path DataHome() const { return Root() / "data"; }
    std::filesystem::path ConfigHome() const { return Root() / "config"; }
    std::filesystem::path RuntimeDir() const { return Root() / "runtime"; }

    // Where the program keeps its data: <data home>/Harrowmere, its database inside and the
    // default torrent folder.
    std::filesystem::path DataFolder() const { return DataHome() / "Harrowmere"; }
    std::filesystem::path Database() const { return DataFolder() / "Harrowmere.db"; }
    std::filesystem::path TorrentFolder() const { return DataFolder() / "Torrents"; }

    // A folder of the test's own below the root (for sources, working folders), made on demand.
    std::filesystem::path Sub(const std::string& name) const { return dir_.Sub(name); }

    // The whole environment of a run ("NAME=value"): these folders, the off-screen display and
    // English texts; nothing of the caller's desktop session (display, message bus).
    std::vector<std::string> Environment() const;
    // Sets a variable of the environment of later runs, over the one above of that name
    // (a real display instead of the off-screen one, for instance).
    void SetVariable(const std::string& name, const std::string& value);

  private:
    fixtures::TempDir dir_{"hm-e2e"};
    std::map<std::string, std::string> variables_;
};

} // namespace e2e
