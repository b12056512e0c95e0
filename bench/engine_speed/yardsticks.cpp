/*
 * Describes the other BitTorrent clients the benchmark downloads with, and keeps only those found
 * on PATH. Each builder turns a torrent file, a download folder and a work folder into a command
 * line. The two daemons also get a finished-mark path: aria2c exits by itself, while
 * transmission-daemon and qbittorrent-nox are set up to run a command that creates the mark when a
 * download completes. Every port comes from FreePort. DHT, local peer discovery and peer exchange
 * are off, so peers come from the tracker.
 */
#include "yardsticks.h"

#include "support/free_port.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Creates the parent folders and replaces any earlier content. The stream's state after writing
// catches a file that could not be opened or written.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// Walks PATH folder by folder for an executable named `program`; with PATH unset it searches
// /usr/bin and /bin.
bool InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets the last folder, which has no colon after it, be checked too. For "/a:/b", start
    // goes 0, then 3, then 6, and the loop stops.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Returns no mark: aria2c's own exit with status 0 is the finish RunProgram waits for.
ProgramRun Aria2(const fs::path& torrentFile, const fs::path& downloadFolder, const fs::path&) {
    // With no seeding time aria2c ends once the download is complete and checked.
    return {{"aria2c", "--dir=" + downloadFolder.string(), "--seed-time=0", "--enable-dht=false",
             "--enable-dht6=false", "--bt-enable-lpd=false", "--enable-peer-exchange=false",
             "--file-allocation=none", "--listen-port=" + std::to_string(testsupport::FreePort()),
             "--console-log-level=error", "--summary-interval=0", "--quiet=true",
             torrentFile.string()},
            {}};
}

ProgramRun Transmission(const fs::path& torrentFile, const fs::path& downloadFolder,
                        const fs::path& work) {
    fs::path config = work / "transmission";
    fs::path watch = work / "transmission-watch";
    fs::path mark = work / "transmission-finished";
    fs::path script = work / "transmission-finished.sh";
    fs::create_directories(watch);
    // The mark comes from a shell script the daemon runs when a torrent is done. The path is
    // single-quoted in it, and the script is made executable for its owner.
    WriteText(script, "#!/bin/sh\ntouch '" + mark.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    // Added through the watched folder, which the daemon reads when it starts.
    fs::copy_file(torrentFile, watch / torrentFile.filename());
    // The RPC listens on loopback only. Preallocation 0, no incomplete folder and no renamed
    // partial files put data straight into the download folder under the final names, where
    // FirstDataWatch looks.
    WriteText(config / "settings.json", "{\n"
                                        "  \"dht-enabled\": false,\n"
                                        "  \"lpd-enabled\": false,\n"
                                        "  \"pex-enabled\": false,\n"
                                        "  \"port-forwarding-enabled\": false,\n"
                                        "  \"peer-port\": " +
                                            std::to_string(testsupport::FreePort()) +
                                            ",\n"
                                            "  \"rpc-port\": " +
                                            std::to_string(testsupport::FreePort()) +
                                            ",\n"
                                            "  \"rpc-bind-address\": \"127.0.0.1\",\n"
                                            "  \"download-dir\": \"" +
                                            downloadFolder.string() +
                                            "\",\n"
                                            "  \"incomplete-dir-enabled\": false,\n"
                                            "  \"rename-partial-files\": false,\n"
                                            "  \"preallocation\": 0,\n"
                                            "  \"ratio-limit-enabled\": false,\n"
                                            "  \"watch-dir-enabled\": true,\n"
                                            "  \"watch-dir\": \"" +
                                            watch.string() +
                                            "\",\n"
                                            "  \"start-added-torrents\": true,\n"
                                            "  \"script-torrent-done-enabled\": true,\n"
                                            "  \"script-torrent-done-filename\": \"" +
                                            script.string() +
                                            "\",\n"
                                            "  \"message-level\": 0\n"
                                            "}\n");
    // --foreground keeps the daemon in the child process itself, so RunProgram can watch and stop
    // it.
    return {{"transmission-daemon", "--foreground", "--config-dir", config.string()}, mark};
}

ProgramRun Qbittorrent(const fs::path& torrentFile, const fs::path& downloadFolder,
                       const fs::path& work) {
    fs::path profile = work / "qbittorrent";
    fs::path mark = work / "qbittorrent-finished";
    // The legal notice is accepted in advance so qbittorrent-nox starts without asking. AutoRun
    // runs touch on the mark once a torrent finishes.
    WriteText(profile / "qBittorrent" / "config" / "qBittorrent.conf",
              "[LegalNotice]\nAccepted=true\n\n"
              "[AutoRun]\nenabled=true\nprogram=touch " +
                  mark.string() +
                  "\n\n"
                  "[BitTorrent]\n"
                  "Session\\DHTEnabled=false\n"
                  "Session\\LSDEnabled=false\n"
                  "Session\\PeXEnabled=false\n"
                  "Session\\QueueingSystemEnabled=false\n"
                  "Session\\Port=" +
                  std::to_string(testsupport::FreePort()) +
                  "\n\n"
                  "[Preferences]\n"
                  "Connection\\UPnP=false\n"
                  "WebUI\\LocalHostAuth=false\n");
    // The torrent is added from the command line; --skip-dialog=true adds it without the options
    // dialog.
    return {{"qbittorrent-nox", "--profile=" + profile.string(),
             "--webui-port=" + std::to_string(testsupport::FreePort()),
             "--save-path=" + downloadFolder.string(), "--skip-dialog=true", torrentFile.string()},
            mark};
}

} // namespace

std::vector<Yardstick> InstalledYardsticks() {
    // Each client is listed with its executable's name. The installed ones are returned in this
    // order, and an empty result means none is on PATH.
    std::vector<Yardstick> all{{"aria2c", "aria2c", &Aria2},
                               {"transmission", "transmission-daemon", &Transmission},
                               {"qbittorrent-nox", "qbittorrent-nox", &Qbittorrent}};
    std::vector<Yardstick> installed;
    for (const Yardstick& yardstick : all) {
        if (InPath(yardstick.program))
            installed.push_back(yardstick);
    }
    return installed;
}

} // namespace bench
