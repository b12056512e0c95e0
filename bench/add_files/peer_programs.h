// The yardstick programs of the benchmark, each started in a private profile folder of its own
// with the .torrent files given at start, and asked over its local web interface how many
// torrents it lists.
#pragma once

#include "common/child_process.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// qbittorrent-nox with a private profile, its Web UI on a free loopback port without a login
// for local clients, given the files on its command line.
class Qbittorrent {
  public:
    // Writes the profile.
    explicit Qbittorrent(const std::filesystem::path& profile);
    void Start(const std::vector<std::filesystem::path>& files);
    // How many torrents it lists is at least `count`; nothing while its Web UI does not answer.
    std::optional<bool> ListsAtLeast(std::size_t count);
    bool Running() { return run_ && run_->Running(); }
    std::string Output() const { return run_ ? run_->Output() : std::string(); }

  private:
    std::filesystem::path profile_;
    std::uint16_t port_;
    std::optional<ChildProcess> run_;
};

// transmission-daemon with a private configuration folder, its RPC on a free loopback port
// without authentication, given the files in its watch folder before it starts.
class Transmission {
  public:
    // Writes the configuration and copies `files` into the watch folder.
    Transmission(const std::filesystem::path& profile,
                 const std::vector<std::filesystem::path>& files);
    void Start();
    // How many torrents it lists; nothing while its RPC does not answer.
    std::optional<std::size_t> Listed();
    bool Running() { return run_ && run_->Running(); }
    std::string Output() const { return run_ ? run_->Output() : std::string(); }

  private:
    std::filesystem::path profile_;
    std::uint16_t port_;
    std::string sessionId_;
    std::optional<ChildProcess> run_;
};

} // namespace bench
