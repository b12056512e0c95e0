// Starting the program while it runs: the new start hands its command line to the running
// instance, which adds the link or the .torrent file once, and ends with code 0 without adding
// anything itself; a relative .torrent path means the file in the new start's own folder.
// Twenty starts at once leave one instance running, which holds every link. A hand-over that
// does not reach the running instance is tried again, then ends the start with a failure.
#include "e2e/support/lonely_torrent.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using e2e::ProgramHome;
using e2e::ProgramRun;
using e2e::TorrentRow;
using e2e::TorrentRows;
using testsupport::WaitUntil;
using namespace std::chrono_literals;

// The rows whose link or file is this text.
std::vector<TorrentRow> RowsFor(const ProgramHome& home, const std::string& target) {
    std::vector<TorrentRow> rows = TorrentRows(home.Database());
    std::erase_if(
        rows, [&](const TorrentRow& row) { return row.magnet != target && row.file != target; });
    return rows;
}

// Whether the running instance holds the torrent: its one row has the info-hash that the
// session's add wrote.
bool HeldOnce(const ProgramHome& home, const std::string& target) {
    const std::vector<TorrentRow> rows = RowsFor(home, target);
    return rows.size() == 1 && !rows[0].hash.empty();
}

// Starts a second instance and expects it to end by itself with code 0.
void RunSecond(const ProgramHome& home, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder = {}) {
    ProgramRun second(arguments, home, folder);
    const std::optional<int> code = second.WaitForExit(60s);
    ASSERT_TRUE(code.has_value()) << "the second start still runs\n" << second.Output();
    EXPECT_EQ(*code, 0) << second.Output();
}

TEST(SingleInstance, SecondStartHandsItsCommandLineToTheRunningInstance) {
    ProgramHome home;
    const std::vector<std::string> links = e2e::UnservedMagnets(2);
    ProgramRun first({links[0]}, home);
    ASSERT_TRUE(WaitUntil([&] { return HeldOnce(home, links[0]) || !first.Running(); }))
        << first.Output();
    ASSERT_TRUE(first.Running()) << first.Output();

    // A magnet link, twice: added once.
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {links[1]}));
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, links[1]); })) << first.Output();
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {links[1]}));

    // An absolute .torrent path.
    const fixtures::MadeTorrent absolute = e2e::MakeLonelyTorrent(home, "Absolute");
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {absolute.torrentFile.string()}));
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, absolute.torrentFile.string()); }))
        << first.Output();

    // A relative path names the file in the second start's folder, not in the first's.
    const fixtures::MadeTorrent relative = e2e::MakeLonelyTorrent(home, "Relative");
    const std::filesystem::path folder = home.Sub("elsewhere");
    std::filesystem::create_directories(folder / "in here");
    std::filesystem::copy_file(relative.torrentFile, folder / "in here" / "r.torrent");
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {"in here/r.torrent"}, folder));
    const std::string expected = (folder / "in here/r.torrent").string();
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, expected); })) << first.Output();

    // The program path alone: nothing to add, and the second start still ends.
    const std::size_t before = TorrentRows(home.Database()).size();
    ASSERT_NO_FATAL_FAILURE(RunSecond(home, {}));

    ASSERT_TRUE(first.Running()) << first.Output();
    first.Stop(); // SIGTERM closes the window the normal way
    const std::optional<int> code = first.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << first.Output();
    const std::vector<TorrentRow> rows = TorrentRows(home.Database());
    EXPECT_EQ(rows.size(), before);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(RowsFor(home, links[1]).size(), 1u);
}

TEST(SingleInstance, TwentyStartsAtOnceLeaveOneInstanceHoldingEveryLink) {
    constexpr std::size_t kStarts = 20;
    ProgramHome home;
    const std::vector<std::string> links = e2e::UnservedMagnets(kStarts);
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const std::string& link : links)
        runs.push_back(std::make_unique<ProgramRun>(std::vector<std::string>{link}, home));

    auto running = [&] {
        return std::count_if(runs.begin(), runs.end(), [](auto& run) { return run->Running(); });
    };
    auto dump = [&] {
        std::string text;
        for (auto& run : runs)
            text += run->Output();
        return text;
    };
    // None hangs: all but one end by themselves, with code 0.
    ASSERT_TRUE(WaitUntil([&] { return running() <= 1; }, 180s)) << dump();
    ASSERT_EQ(running(), 1) << dump();
    for (auto& run : runs) {
        if (run->Running())
            continue;
        const std::optional<int> code = run->WaitForExit(1s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << run->Output();
    }
    // The one that runs holds every link, each once.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return std::all_of(links.begin(), links.end(),
                               [&](const std::string& link) { return HeldOnce(home, link); });
        },
        60s))
        << dump();
    EXPECT_EQ(TorrentRows(home.Database()).size(), kStarts);

    for (auto& run : runs) {
        if (!run->Running())
            continue;
        run->Stop();
        const std::optional<int> code = run->WaitForExit(30s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 0) << run->Output();
    }
}

// Where the program's runs in this home keep their message sockets, and the socket of the run
// with this process id.
std::filesystem::path MessageFolder(const ProgramHome& home) {
    return home.RuntimeDir() / "harrowmere";
}

std::filesystem::path SocketOf(const ProgramHome& home, pid_t pid) {
    const std::string prefix = std::to_string(pid) + ".";
    for (const auto& entry : std::filesystem::directory_iterator(MessageFolder(home))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".sock"))
            return entry.path();
    }
    return {};
}

// A socket in the message folder that looks like another process's: it takes one connection,
// then goes, and gives no answer, as a process at its connection limit does.
class SilentSocket {
  public:
    explicit SilentSocket(const std::filesystem::path& folder)
        : path_(folder / (std::to_string(::getpid()) + ".abc.sock")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 8) != 0)
            ADD_FAILURE() << "cannot listen at " << path_;
    }
    ~SilentSocket() { Close(); }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    // Waits (bounded) for a connection, keeps it open and takes the socket away, so that no
    // later connection waits for it: the connection's file descriptor, -1 for none.
    int Accept() {
        pollfd ready{fd_, POLLIN, 0};
        const int connection =
            ::poll(&ready, 1, 60000) == 1 ? ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        Close();
        return connection;
    }

  private:
    void Close() {
        if (fd_ < 0)
            return;
        std::filesystem::remove(path_);
        ::close(fd_);
        fd_ = -1;
    }

    std::filesystem::path path_;
    int fd_ = -1;
};

// A second start whose hand-over reaches no running instance tries again a few times, then ends
// with a code other than 0 and names the link it could not hand over; one that reaches the
// running instance on a later try ends with code 0, the link added.
TEST(SingleInstance, HandOverThatFailsIsTriedAgainThenEndsWithAFailureNamingTheLink) {
    ProgramHome home;
    const std::vector<std::string> links = e2e::UnservedMagnets(3);
    ProgramRun first({links[0]}, home);
    ASSERT_TRUE(WaitUntil([&] { return HeldOnce(home, links[0]) || !first.Running(); }))
        << first.Output();
    ASSERT_TRUE(first.Running()) << first.Output();
    const std::filesystem::path socket = SocketOf(home, first.Pid());
    ASSERT_FALSE(socket.empty());
    const std::filesystem::path aside = socket.string() + ".aside";

    // The running instance cannot be reached at all.
    std::filesystem::rename(socket, aside);
    {
        ProgramRun second({links[1]}, home);
        const std::optional<int> code = second.WaitForExit(60s);
        ASSERT_TRUE(code.has_value()) << "the second start still runs\n" << second.Output();
        EXPECT_NE(*code, 0) << second.Output();
        EXPECT_NE(second.Output().find("Harrowmere could not hand \"" + links[1] + "\""),
                  std::string::npos)
            << second.Output();
    }

    // The first try reaches only a process that does not answer; the running instance is
    // there again for the next.
    {
        SilentSocket silent(MessageFolder(home));
        ProgramRun third({links[2]}, home);
        const int connection = silent.Accept();
        ASSERT_GE(connection, 0) << third.Output();
        std::filesystem::rename(aside, socket);
        ::close(connection);
        const std::optional<int> code = third.WaitForExit(60s);
        ASSERT_TRUE(code.has_value()) << "the third start still runs\n" << third.Output();
        EXPECT_EQ(*code, 0) << third.Output();
    }
    EXPECT_TRUE(WaitUntil([&] { return HeldOnce(home, links[2]); })) << first.Output();

    ASSERT_TRUE(first.Running()) << first.Output();
    first.Stop();
    const std::optional<int> code = first.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << first.Output();
    EXPECT_TRUE(RowsFor(home, links[1]).empty());
    EXPECT_EQ(TorrentRows(home.Database()).size(), 2u);
}

} // namespace
