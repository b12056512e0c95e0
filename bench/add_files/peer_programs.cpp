/*
 * Sets up the yardstick programs. Each constructor writes a private configuration and picks a free
 * loopback port for its web interface. Start launches the child with its log in the profile.
 * Polling over local HTTP then reports how many torrents are listed, with nothing while no answer
 * comes. Transmission's files must be in its watch folder before Start.
 */
#include "peer_programs.h"

#include "local_http.h"
#include "support/free_port.h"

#include <fstream>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Takes `argv` by value and returns it with one argument appended per file.
std::vector<std::string> WithFiles(std::vector<std::string> argv,
                                   const std::vector<fs::path>& files) {
    for (const fs::path& file : files)
        argv.push_back(file.string());
    return argv;
}

} // namespace

Qbittorrent::Qbittorrent(const fs::path& profile)
    : profile_(profile), port_(testsupport::FreePort()) {
    const fs::path config = profile / "qBittorrent" / "config";
    fs::create_directories(config);
    fs::create_directories(profile / "downloads");
    // The legal notice is pre-accepted, and DHT, local discovery and peer exchange are off. The
    // Web UI listens on `port_` and asks no login of loopback clients, which ListsAtLeast relies
    // on.
    std::ofstream(config / "qBittorrent.conf")
        << "[LegalNotice]\nAccepted=true\n\n"
        << "[BitTorrent]\nSession\\DefaultSavePath=" << (profile / "downloads").string()
        << "\nSession\\DHTEnabled=false\nSession\\LSDEnabled=false\nSession\\PeXEnabled=false\n"
        << "Session\\Port=" << testsupport::FreePort() << "\n\n"
        << "[Preferences]\nWebUI\\Port=" << port_ << "\nWebUI\\Address=127.0.0.1\n"
        << "WebUI\\LocalHostAuth=false\nWebUI\\UseUPnP=false\nConnection\\UPnP=false\n"
        << "General\\Locale=en\n";
}

void Qbittorrent::Start(const std::vector<fs::path>& files) {
    run_.emplace(WithFiles({"qbittorrent-nox", "--profile=" + profile_.string(),
                            "--webui-port=" + std::to_string(port_)},
                           files),
                 std::vector<std::string>{}, profile_ / "qbittorrent.log");
}

std::optional<bool> Qbittorrent::ListsAtLeast(std::size_t count) {
    // A count of zero holds without asking.
    if (count == 0)
        return true;
    // The torrent at place count - 1 of the list exists once count torrents are listed.
    const auto response = HttpRequest(
        port_, "GET", "/api/v2/torrents/info?limit=1&offset=" + std::to_string(count - 1));
    // No answer or a status other than 200 reads as not yet known.
    if (!response || response->status != 200)
        return std::nullopt;
    return response->body.find("\"hash\"") != std::string::npos;
}

Transmission::Transmission(const fs::path& profile, const std::vector<fs::path>& files)
    : profile_(profile), port_(testsupport::FreePort()) {
    const fs::path watch = profile / "watch";
    fs::create_directories(watch);
    fs::create_directories(profile / "downloads");
    // copy_file without options throws if the name already exists, so the files need distinct
    // names.
    for (const fs::path& file : files)
        fs::copy_file(file, watch / file.filename());
    std::ofstream(profile / "settings.json")
        << "{\n  \"rpc-port\": " << port_ << ",\n  \"rpc-bind-address\": \"127.0.0.1\",\n"
        << "  \"rpc-authentication-required\": false,\n  \"rpc-whitelist-enabled\": false,\n"
        << "  \"rpc-host-whitelist-enabled\": false,\n"
        << "  \"download-dir\": \"" << (profile / "downloads").string() << "\",\n"
        << "  \"watch-dir\": \"" << watch.string() << "\",\n  \"watch-dir-enabled\": true,\n"
        << "  \"dht-enabled\": false,\n  \"lpd-enabled\": false,\n  \"pex-enabled\": false,\n"
        << "  \"port-forwarding-enabled\": false,\n  \"peer-port\": " << testsupport::FreePort()
        << "\n}\n";
}

void Transmission::Start() {
    run_.emplace(std::vector<std::string>{"transmission-daemon", "--foreground", "--config-dir",
                                          profile_.string()},
                 std::vector<std::string>{}, profile_ / "transmission.log");
}

std::optional<std::size_t> Transmission::Listed() {
    const std::string body = R"({"method":"session-stats"})";
    // Two attempts: the first may be refused with 409 and a session id, and the second carries
    // that id.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<std::string> headers{"Content-Type: application/json"};
        if (!sessionId_.empty())
            headers.push_back("X-Transmission-Session-Id: " + sessionId_);
        const auto response = HttpRequest(port_, "POST", "/transmission/rpc", headers, body);
        if (!response)
            return std::nullopt;
        if (response->status == 409) {
            // The first exchange hands out the session id every request must carry.
            sessionId_ = HeaderValue(*response, "X-Transmission-Session-Id");
            continue;
        }
        const std::string key = "\"torrentCount\":";
        const std::size_t at = response->body.find(key);
        if (response->status != 200 || at == std::string::npos)
            return std::nullopt;
        // strtoul skips the space after the key, so "torrentCount": 1000 gives 1000.
        return std::strtoul(response->body.c_str() + at + key.size(), nullptr, 10);
    }
    return std::nullopt;
}

} // namespace bench
