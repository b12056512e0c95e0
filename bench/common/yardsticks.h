// The yardstick programs of the benchmarks, each started in a private profile folder of its own
// (its web interface on a free loopback port without a login, a free peer port) and asked over
// that web interface what it lists.
#pragma once

#include "common/child_process.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// What a benchmark chooses of a yardstick's profile.
struct YardstickSetup {
    // Where the torrents' data is: empty for a "downloads" folder in the profile.
    std::filesystem::path downloadFolder;
    // Switches DHT, local peer discovery, peer exchange and port mapping off; without it each
    // program keeps its own defaults.
    bool withoutPeerDiscovery = false;
    // A file the program creates when a torrent has finished downloading (transmission's
    // done script, qBittorrent's program run on completion); empty for none.
    std::filesystem::path finishedMark{};
    // Files are written in place in the download folder as data arrives: no preallocation, no
    // separate folder or name for incomplete files.
    bool growingFiles = false;
    // Every torrent starts as soon as it is added and keeps running: no queue holds it back
    // and no share ratio stops it.
    bool withoutQueueing = false;
    // Only errors in the program's log.
    bool quiet = false;
};

// How a yardstick is run: its command line (the program first, found on PATH) and the
// environment variables set over this process's own ("NAME=value").
struct YardstickCommand {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// What every yardstick has: its profile folder, the loopback port of its web interface and,
// once started, the running program.
class Yardstick {
  public:
    pid_t Pid() const { return run_ ? run_->Pid() : -1; }
    bool Running() { return run_ && run_->Running(); }
    std::string Output() const { return run_ ? run_->Output() : std::string(); }

  protected:
    // Takes a free port for the web interface.
    explicit Yardstick(const std::filesystem::path& profile);

    std::filesystem::path profile_;
    std::uint16_t port_;
    std::optional<ChildProcess> run_;
};

// qbittorrent-nox, asked over its Web API, given the files on its command line.
class Qbittorrent : public Yardstick {
  public:
    // Writes the profile.
    Qbittorrent(const std::filesystem::path& profile, const YardstickSetup& setup);
    // Starts it on `files`, with `options` (command-line options) before them.
    void Start(const std::vector<std::filesystem::path>& files,
               const std::vector<std::string>& options = {});
    // What Start runs, for a benchmark that runs the program itself.
    YardstickCommand Command(const std::vector<std::filesystem::path>& files,
                             const std::vector<std::string>& options = {}) const;
    // The list of its torrents (the JSON of /api/v2/torrents/info, with `query` after a "?"
    // when not empty); nothing while its Web API does not answer.
    std::optional<std::string> TorrentsInfo(const std::string& query = {});
    // How many torrents it lists is at least `count`; nothing while its Web API does not answer.
    std::optional<bool> ListsAtLeast(std::size_t count);
};

// transmission-daemon, asked over its RPC, given the files in its watch folder before it starts.
class Transmission : public Yardstick {
  public:
    // Writes the configuration and copies `files` into the watch folder (copies: it renames
    // the files it has added).
    Transmission(const std::filesystem::path& profile,
                 const std::vector<std::filesystem::path>& files, const YardstickSetup& setup);
    void Start();
    // What Start runs, for a benchmark that runs the program itself.
    YardstickCommand Command() const;
    // Sends one RPC request (its JSON) and gives the answer's JSON; nothing while its RPC does
    // not answer.
    std::optional<std::string> Rpc(const std::string& request);
    // How many torrents it lists; nothing while its RPC does not answer.
    std::optional<std::size_t> Listed();

  private:
    std::string sessionId_;
};

} // namespace bench
