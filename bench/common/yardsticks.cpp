/*
 * Writes each yardstick's private profile in its constructor: a configuration naming the download
 * folder, the web-interface port the Yardstick base took, and a second free port for peers. Start
 * then launches the program through ChildProcess using Command, so a benchmark can run that
 * command on its own instead. Queries reach the program over HttpRequest on its loopback port:
 * qBittorrent through torrents/info, transmission through RPC, which first hands out a session id.
 * The order is construct, Start, then poll; queries give nothing until the program answers.
 */
#include "common/yardsticks.h"

#include "common/local_http.h"
#include "support/free_port.h"

#include <cstdlib>
#include <fstream>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Created in either case, so the program finds the folder already in place.
fs::path DownloadFolder(const fs::path& profile, const YardstickSetup& setup) {
    const fs::path folder =
        setup.downloadFolder.empty() ? profile / "downloads" : setup.downloadFolder;
    fs::create_directories(folder);
    return folder;
}

// The yardsticks run with the profile as their home, so that nothing of theirs lands in the
// home of the user who runs the benchmark.
std::vector<std::string> HomeIn(const fs::path& profile) {
    return {"HOME=" + profile.string()};
}

} // namespace

Yardstick::Yardstick(const fs::path& profile) : profile_(profile), port_(testsupport::FreePort()) {}

Qbittorrent::Qbittorrent(const fs::path& profile, const YardstickSetup& setup)
    : Yardstick(profile) {
    const fs::path config = profile / "qBittorrent" / "config";
    fs::create_directories(config);
    // The configuration sits under the profile folder that Command passes as --profile.
    std::ofstream file(config / "qBittorrent.conf");
    // The notice is marked accepted in the file, since the child's standard input is /dev/null and
    // nothing could answer a prompt.
    file << "[LegalNotice]\nAccepted=true\n\n";
    if (!setup.finishedMark.empty())
        file << "[AutoRun]\nenabled=true\nprogram=touch " << setup.finishedMark.string() << "\n\n";
    file << "[BitTorrent]\nSession\\DefaultSavePath=" << DownloadFolder(profile, setup).string()
         << "\nSession\\Port=" << testsupport::FreePort() << "\n";
    if (setup.withoutPeerDiscovery)
        file << "Session\\DHTEnabled=false\nSession\\LSDEnabled=false\n"
             << "Session\\PeXEnabled=false\n";
    if (setup.growingFiles)
        file << "Session\\Preallocation=false\n";
    if (setup.withoutQueueing)
        file << "Session\\QueueingSystemEnabled=false\n";
    file << "\n[Preferences]\nWebUI\\Port=" << port_ << "\nWebUI\\Address=127.0.0.1\n"
         << "WebUI\\LocalHostAuth=false\nWebUI\\HostHeaderValidation=false\n"
         << "WebUI\\CSRFProtection=false\nGeneral\\Locale=en\n";
    if (setup.withoutPeerDiscovery)
        file << "WebUI\\UseUPnP=false\nConnection\\UPnP=false\n";
}

void Qbittorrent::Start(const std::vector<fs::path>& files,
                        const std::vector<std::string>& options) {
    const YardstickCommand command = Command(files, options);
    // A second Start stops the program already running first, because emplace destroys the old
    // ChildProcess, whose destructor calls Stop.
    run_.emplace(command.arguments, command.environment, profile_ / "qbittorrent.log");
}

YardstickCommand Qbittorrent::Command(const std::vector<fs::path>& files,
                                      const std::vector<std::string>& options) const {
    // Options come right after the fixed arguments and before the torrent files.
    std::vector<std::string> arguments{"qbittorrent-nox", "--profile=" + profile_.string(),
                                       "--webui-port=" + std::to_string(port_)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    for (const fs::path& file : files)
        arguments.push_back(file.string());
    return {arguments, HomeIn(profile_)};
}

std::optional<std::string> Qbittorrent::TorrentsInfo(const std::string& query) {
    const auto response =
        HttpRequest(port_, "GET", "/api/v2/torrents/info" + (query.empty() ? "" : "?" + query));
    if (!response || response->status != 200)
        return std::nullopt;
    return response->body;
}

// Example: count 3 asks for limit=1&offset=2, an entry that exists only when at least three
// torrents are listed.
std::optional<bool> Qbittorrent::ListsAtLeast(std::size_t count) {
    if (count == 0)
        return true;
    // The torrent at place count - 1 of the list exists once count torrents are listed.
    const auto list = TorrentsInfo("limit=1&offset=" + std::to_string(count - 1));
    if (!list)
        return std::nullopt;
    // Presence is judged from the text: an empty JSON array holds no "hash" key.
    return list->find("\"hash\"") != std::string::npos;
}

Transmission::Transmission(const fs::path& profile, const std::vector<fs::path>& files,
                           const YardstickSetup& setup)
    : Yardstick(profile) {
    const fs::path watch = profile / "watch";
    fs::create_directories(watch);
    // copy_file with default options throws when a file of that name is already in the watch
    // folder, so two inputs with the same file name fail here.
    for (const fs::path& file : files)
        fs::copy_file(file, watch / file.filename());
    std::ofstream settings(profile / "settings.json");
    settings << "{\n  \"rpc-port\": " << port_ << ",\n  \"rpc-bind-address\": \"127.0.0.1\",\n"
             << "  \"rpc-authentication-required\": false,\n  \"rpc-whitelist-enabled\": false,\n"
             << "  \"rpc-host-whitelist-enabled\": false,\n"
             << "  \"download-dir\": \"" << DownloadFolder(profile, setup).string() << "\",\n"
             << "  \"watch-dir\": \"" << watch.string() << "\",\n  \"watch-dir-enabled\": true,\n";
    if (setup.withoutPeerDiscovery)
        settings << "  \"dht-enabled\": false,\n  \"lpd-enabled\": false,\n"
                 << "  \"pex-enabled\": false,\n  \"port-forwarding-enabled\": false,\n";
    if (setup.growingFiles)
        settings << "  \"incomplete-dir-enabled\": false,\n  \"rename-partial-files\": false,\n"
                 << "  \"preallocation\": 0,\n";
    if (setup.withoutQueueing)
        settings << "  \"start-added-torrents\": true,\n  \"ratio-limit-enabled\": false,\n";
    if (!setup.finishedMark.empty()) {
        const fs::path script = profile / "finished.sh";
        std::ofstream(script) << "#!/bin/sh\ntouch '" << setup.finishedMark.string() << "'\n";
        // Replaces the script's permissions with read, write and execute for the owner, so the
        // daemon can run it.
        fs::permissions(script, fs::perms::owner_all);
        settings << "  \"script-torrent-done-enabled\": true,\n"
                 << "  \"script-torrent-done-filename\": \"" << script.string() << "\",\n";
    }
    if (setup.quiet)
        settings << "  \"message-level\": 0,\n";
    // The peer port goes last because every earlier line ends with a comma; this line closes the
    // JSON object.
    settings << "  \"peer-port\": " << testsupport::FreePort() << "\n}\n";
}

void Transmission::Start() {
    const YardstickCommand command = Command();
    run_.emplace(command.arguments, command.environment, profile_ / "transmission.log");
}

YardstickCommand Transmission::Command() const {
    return {{"transmission-daemon", "--foreground", "--config-dir", profile_.string()},
            HomeIn(profile_)};
}

// At most two tries: a 409 carries a fresh session id, and the retry sends it. sessionId_ outlives
// the call, so later requests pass in one try; a second 409 gives nothing.
std::optional<std::string> Transmission::Rpc(const std::string& request) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::string> headers{"Content-Type: application/json"};
        if (!sessionId_.empty())
            headers.push_back("X-Transmission-Session-Id: " + sessionId_);
        const auto response = HttpRequest(port_, "POST", "/transmission/rpc", headers, request);
        if (!response)
            return std::nullopt;
        if (response->status == 409) {
            // The first exchange hands out the session id every request must carry.
            sessionId_ = HeaderValue(*response, "X-Transmission-Session-Id");
            continue;
        }
        if (response->status != 200)
            return std::nullopt;
        return response->body;
    }
    return std::nullopt;
}

std::optional<std::size_t> Transmission::Listed() {
    const auto answer = Rpc(R"({"method":"session-stats"})");
    const std::string key = "\"torrentCount\":";
    const std::size_t at = answer ? answer->find(key) : std::string::npos;
    if (at == std::string::npos)
        return std::nullopt;
    // Reads the digits right after the key; strtoul skips any space after the colon.
    return std::strtoul(answer->c_str() + at + key.size(), nullptr, 10);
}

} // namespace bench
