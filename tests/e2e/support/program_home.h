// A private home for one test's runs of the program: the desktop folders of a private user
// (HOME, the XDG data, config, cache and runtime folders) in a sandbox folder, so that the
// program's database, torrent folder, registry hive and desktop entries never meet the user's
// or another test's.
#pragma once

#include "support/desktop_folders.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class ProgramHome : public testsupport::DesktopFolders {
  public:
    ProgramHome() : DesktopFolders("hm-e2e") {}

    // Where the program keeps its data: <data home>/Harrowmere, its database inside and the
    // default torrent folder.
    std::filesystem::path DataFolder() const { return DataHome() / "Harrowmere"; }
    std::filesystem::path Database() const { return DataFolder() / "Harrowmere.db"; }
    std::filesystem::path TorrentFolder() const { return DataFolder() / "Torrents"; }

    // The whole environment of a run ("NAME=value"): these folders, the off-screen display and
    // English texts; nothing of the caller's desktop session (display, message bus).
    std::vector<std::string> Environment() const;
    // Sets a variable of the environment of later runs, over the one above of that name
    // (a real display instead of the off-screen one, for instance).
    void SetVariable(const std::string& name, const std::string& value);
    // Leaves the variable out of the environment of later runs.
    void UnsetVariable(const std::string& name);
    // Later runs draw on this X server (":<number>") through Qt's X11 platform instead of off
    // screen.
    void UseDisplay(const std::string& display);

  private:
    std::map<std::string, std::optional<std::string>> variables_;
};

} // namespace e2e
