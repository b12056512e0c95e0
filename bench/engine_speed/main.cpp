// engine_speed: how fast Harrowmere's engine downloads from a loopback seeder, and how it
// restores and idles with many stored torrents, each set against a peer or floor measured in
// the same run. Runs itself in a private network namespace; see --help.
#include "child.h"
#include "download.h"
#include "peers.h"
#include "private_network.h"
#include "startup.h"

#include "support/sandbox_folder.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Printed to stderr on an unknown or invalid option and when entering the private network fails,
// both with exit code 2.
constexpr char kUsage[] = R"(usage: engine_speed [options]

Downloads a payload of each size from a libtorrent seeder on loopback (speaking TCP and uTP)
with Harrowmere's own session and engine, with the installed yardsticks (aria2c,
transmission-daemon, qbittorrent-nox) and with libtorrent sessions (plain, and with
Harrowmere's transfer tuning alone), each in a process of its own, round robin, next to the
file system's fsync'd write rate for the same size: MiB/s, CPU seconds per GiB and time to
first data. Then the time to first data of each from a seeder speaking only TCP. Then stores
small torrents in a Harrowmere database, restores them through the engine's start-up load and
idles, against a bare libtorrent session given the same resume data. Prints medians and
ratios; it fails nothing.

It moves itself into a private network namespace with only loopback (through a new user
namespace); where that is not allowed, run it as
  unshare -rn sh -c 'ip link set lo up && build/bench/engine_speed/engine_speed'

  --quick             256 MiB only and no start-up (about a third of the time)
  --sizes A,B         payload sizes in MiB (default 256,1024)
  --runs N            downloads per client and size (default 3)
  --torrents N        stored torrents for the start-up (default 1000)
  --idle S            seconds of idle CPU measured after the start-up (default 60)
  --dir PATH          where payloads and downloads go (default: the temporary folder);
                      needs about twice the largest size free, all removed at the end
  --no-download       skip the downloads
  --no-startup        skip the start-up
  --peer T=SETTINGS   one more libtorrent peer titled T: libtorrent's defaults with
                      SETTINGS, written name:value,name:value (e.g. to measure one setting)
  --only-added-peers  measure only the --peer peers beside Harrowmere (no yardsticks)
  --seeder SETTINGS   settings of the seeder over its loopback defaults
)";

// Both parts run by default; --quick, --no-download and --no-startup clear the flags.
struct Options {
    bench::DownloadOptions download;
    bench::StartupOptions startup;
    std::string folder;
    bool downloads = true;
    bool startups = true;
};

// Splits on commas and parses each item with stoull: "64,512" gives {64, 512}. An empty or
// non-numeric item throws, which main reports with exit code 1.
std::vector<std::uint64_t> Sizes(const std::string& text) {
    std::vector<std::uint64_t> sizes;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
        sizes.push_back(std::stoull(item));
    return sizes;
}

// Returns false on an unknown option, while a missing value throws instead. The default sizes are
// set first and later options win, so "--sizes 64 --quick" ends with {256}.
bool Parse(int argc, char** argv, Options& options) {
    options.download.sizesMiB = {256, 1024};
    std::vector<bench::Peer> added;
    bool onlyAdded = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Advancing `i` here keeps the value from being read as the next option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error(option + " needs a value");
            return argv[++i];
        };
        if (option == "--quick") {
            options.download.sizesMiB = {256};
            options.startups = false;
        } else if (option == "--sizes")
            options.download.sizesMiB = Sizes(value());
        else if (option == "--runs")
            options.download.runs = std::stoi(value());
        else if (option == "--torrents")
            options.startup.torrents = std::stoi(value());
        else if (option == "--idle")
            options.startup.idleSeconds = std::stoi(value());
        else if (option == "--dir")
            options.folder = value();
        else if (option == "--no-download")
            options.downloads = false;
        else if (option == "--no-startup")
            options.startups = false;
        else if (option == "--peer")
            added.push_back(bench::ParsePeer(value()));
        else if (option == "--only-added-peers")
            onlyAdded = true;
        else if (option == "--seeder")
            options.download.seederSettings = value();
        else
            return false;
    }
    // Applied after the loop, so --only-added-peers works wherever it appears, and --peer peers
    // always come after the defaults.
    if (!onlyAdded) {
        options.download.yardsticks = bench::InstalledDownloadYardsticks();
        options.download.peers = {bench::PlainLibtorrent(), bench::LibtorrentWithOurTuning()};
    }
    options.download.peers.insert(options.download.peers.end(), added.begin(), added.end());
    // The runs, torrents and idle seconds must each be positive, or the usage is printed.
    return options.download.runs > 0 && options.startup.torrents > 0 &&
           options.startup.idleSeconds > 0;
}

// A child process: argv = engine_speed --child <what> <arguments...>.
int RunAsChild(const std::vector<std::string>& a) {
    const std::string& what = a.at(0);
    if (what == "harrowmere-download")
        return bench::HarrowmereDownloadChild(a.at(1), a.at(2), a.at(3));
    if (what == "libtorrent-download")
        return bench::LibtorrentDownloadChild(a.at(1), a.at(2), a.at(3));
    if (what == "prepare-store")
        return bench::PrepareStoreChild(a.at(1), std::stoi(a.at(2)));
    if (what == "harrowmere-startup")
        return bench::HarrowmereStartupChild(a.at(1), std::stoi(a.at(2)), std::stoi(a.at(3)));
    if (what == "libtorrent-startup")
        return bench::LibtorrentStartupChild(a.at(1), std::stoi(a.at(2)), std::stoi(a.at(3)));
    throw std::runtime_error("unknown child " + what);
}

} // namespace

int main(int argc, char** argv) {
    try {
        // A bare "--child" has argc 2 and falls through to Parse, which rejects it as unknown.
        if (argc > 2 && std::string(argv[1]) == "--child") {
            int code = RunAsChild(std::vector<std::string>(argv + 2, argv + argc));
            // Like the program itself, a child ends without tearing its session down.
            std::fflush(stdout);
            // _Exit runs no atexit handlers and no destructors, so stdout is flushed by hand first
            // or the child's report could be lost when stdout is a pipe.
            std::_Exit(code);
        }
        Options options;
        if (!Parse(argc, argv, options)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        std::string why;
        // The namespace is entered before any folder, seeder or child exists, so the children
        // started later run inside it as well.
        if (!bench::EnterPrivateNetwork(why) || !bench::AddSeederAddress(why)) {
            std::fprintf(stderr, "engine_speed: %s\n%s", why.c_str(), kUsage);
            return 2;
        }
        // --dir takes effect only through TMPDIR, which is set before the sandbox folder is made.
        if (!options.folder.empty())
            setenv("TMPDIR", options.folder.c_str(), 1);
        testsupport::SandboxFolder folder("engine-speed");
        if (options.downloads)
            bench::RunDownloads(folder.Path() / "downloads", options.download);
        if (options.startups)
            bench::RunStartup(folder.Path() / "startup", options.startup);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "engine_speed: %s\n", error.what());
        return 1;
    }
}
