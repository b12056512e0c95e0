// Whole starts and shutdowns in real processes: the command line, a second instance, and the
// shutdown with both threads ending or one stuck.
#include "core/core_start.h"
#include "core/core_start_flags.h"
#include "core/settings.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/child_process.h"
#include "win32/sync.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>
#include <sqlite3.h>

#include <csignal>
#include <map>
#include <set>
#include <thread>

namespace {

namespace lt = libtorrent;
using namespace enginetest;
using namespace std::chrono_literals;
using testsupport::ChildProcess;

// The parts of a "ROW id|magnet|file|hash" line.
std::vector<std::string> RowsOf(const ChildProcess& child) {
    std::vector<std::string> rows;
    for (const std::string& line : child.Lines()) {
        if (line.rfind("ROW ", 0) == 0)
            rows.push_back(line.substr(4));
    }
    return rows;
}

bool Printed(const ChildProcess& child, const std::string& wanted) {
    for (const std::string& line : child.Lines()) {
        if (line == wanted)
            return true;
    }
    return false;
}

class CoreStart : public ::testing::Test {
  protected:
    void SetUp() override { StoreSetting(SETTING_LANG, "9"); }

    std::unique_ptr<ChildProcess> Start(const std::string& mode,
                                        const std::vector<std::string>& arguments,
                                        std::vector<std::string> childEnvironment = {}) {
        childEnvironment.push_back("HARROWMERE_CHILD_MODE=" + mode);
        childEnvironment.push_back("HARROWMERE_TEST_INSTANCE=" + Narrow(g_instanceMutexName));
        return std::make_unique<ChildProcess>(ENGINE_CHILD_PATH, arguments, childEnvironment);
    }

    fixtures::MadeTorrent Make(const std::string& name) {
        auto content = fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 50000}});
        return fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
    }

    EngineEnvironment environment;
};

TEST_F(CoreStart, MagnetCommandLineAddsTheLinkOnly) {
    fixtures::MadeTorrent made = Make("linked");
    fixtures::MadeTorrent ignored = Make("ignored");
    // A name with blanks: the argument is quoted on the command line, the link is not.
    std::string link =
        lt::make_magnet_uri(lt::torrent_info(made.torrentFile.string())) + "&dn=a name with blanks";
    auto child = Start("start", {"--first", link, ignored.torrentFile.string()});
    child->ReadAll();
    EXPECT_EQ(child->Wait(), 0);

    // The link is the whole argument that holds "magnet:"; nothing else is added.
    std::vector<std::string> rows = RowsOf(*child);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "1|" + link + "||" + made.infoHashHex);
}

TEST_F(CoreStart, TorrentPathsAreAddedInOrder) {
    fixtures::MadeTorrent first = Make("first");
    fixtures::MadeTorrent second = Make("second");
    // Options are never torrents: a Linux user tries --help first.
    auto child = Start("start", {"--help", first.torrentFile.string(), "-style",
                                 second.torrentFile.string(), "--version"});
    child->ReadAll();
    EXPECT_EQ(child->Wait(), 0);
    std::vector<std::string> rows = RowsOf(*child);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "1||" + first.torrentFile.string() + "|" + first.infoHashHex);
    EXPECT_EQ(rows[1], "2||" + second.torrentFile.string() + "|" + second.infoHashHex);
    EXPECT_TRUE(Printed(*child, "SHUTDOWN"));
}

TEST_F(CoreStart, SecondInstanceShowsTheMessageAndEnds) {
    auto first = Start("hold", {});
    ASSERT_TRUE(first->WaitForLine("READY"));

    fixtures::MadeTorrent later = Make("later");
    auto second = Start("start", {later.torrentFile.string()});
    second->ReadAll();
    EXPECT_EQ(second->Wait(), 0);
    EXPECT_TRUE(Printed(*second, "MESSAGEBOX Harrowmere is already running."));
    EXPECT_FALSE(Printed(*second, "STARTED"));
    // A second start adds nothing of its own: its command line is the running instance's to
    // take (the launch hands it over).
    EXPECT_TRUE(TorrentRows().empty());

    first->CloseInput();
    first->ReadAll();
    EXPECT_EQ(first->Wait(), 0);
    // The instance lock went with the process.
    EXPECT_EQ(win32::OpenMutexW(win32::SYNCHRONIZE, win32::FALSE, g_instanceMutexName.c_str()),
              nullptr);
}

// The launch's hand-over takes the place of the message: the start ends through it, having
// added nothing of its command line and started nothing.
TEST_F(CoreStart, SecondInstanceEndsThroughTheHandOverWhenOneIsSet) {
    auto first = Start("hold", {});
    ASSERT_TRUE(first->WaitForLine("READY"));

    const std::string link = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567";
    auto second = Start("start", {link}, {"HARROWMERE_CHILD_HANDOVER=1"});
    second->ReadAll();
    EXPECT_EQ(second->Wait(), 0);
    EXPECT_TRUE(Printed(*second, "HANDED OVER"));
    EXPECT_FALSE(Printed(*second, "MESSAGEBOX Harrowmere is already running."));
    EXPECT_FALSE(Printed(*second, "STARTED"));
    EXPECT_TRUE(TorrentRows().empty());

    first->CloseInput();
    first->ReadAll();
    EXPECT_EQ(first->Wait(), 0);
}

TEST_F(CoreStart, ShutdownEndsTheProcessOnceBothThreadsEnded) {
    auto child = Start("hold", {});
    ASSERT_TRUE(child->WaitForLine("READY"));
    EXPECT_NE(win32::OpenMutexW(win32::SYNCHRONIZE, win32::FALSE, g_instanceMutexName.c_str()),
              nullptr);
    auto begun = std::chrono::steady_clock::now();
    child->CloseInput();
    ASSERT_TRUE(child->WaitForLine("SHUTDOWN"));
    EXPECT_EQ(child->Wait(), 0);
    // Both threads answered: the ten-second wait was not used up.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 9s);
}

// The shutdown's wait looks before each one-second sleep: threads that have ended cost none,
// threads that end as soon as they are asked cost one at most.
TEST(ShutdownWait, SleepsOnlyWhileAThreadStillRuns) {
    g_engineEnded = true;
    g_scannerEnded = true;
    EXPECT_EQ(WaitForWorkerThreads(), 0);

    g_engineEnded = false;
    g_scannerEnded = false;
    g_quitRequested = false;
    std::thread workers([] {
        while (!g_quitRequested)
            std::this_thread::sleep_for(1ms);
        g_engineEnded = true;
        g_scannerEnded = true;
    });
    g_quitRequested = true;
    EXPECT_LE(WaitForWorkerThreads(), 1);
    workers.join();
    g_quitRequested = false;
    g_engineEnded = false;
    g_scannerEnded = false;
}

TEST_F(CoreStart, ShutdownGivesUpOnAStuckThreadAfterTenSeconds) {
    auto child = Start("stuck", {});
    ASSERT_TRUE(child->WaitForLine("SHUTDOWN"));
    auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(child->Wait(20s), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 9s);
}

// A start given many .torrent files, killed (SIGKILL) while it adds them: every torrent that it
// had listed before the kill is stored, and the database file is sound.
TEST_F(CoreStart, AKillWhileManyFilesAreAddedLosesNoListedTorrent) {
    constexpr int kFiles = 1500;
    constexpr std::size_t kListedBeforeKill = 300;
    std::map<std::string, std::string> fileOfHash;
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "many-" + std::to_string(i);
        auto content = fixtures::WritePayload(environment.Sub("many"), name, {{"f.bin", 1000}},
                                              static_cast<std::uint32_t>(i + 1));
        fixtures::MadeTorrent made =
            fixtures::MakeTorrent(content, environment.Sub("files") / (name + ".torrent"));
        fileOfHash[made.infoHashHex] = made.torrentFile.string();
        paths.push_back(made.torrentFile.string());
    }

    auto child = Start("list", paths);
    std::set<std::string> listed;
    auto take = [&listed](const std::string& line) {
        if (line.rfind("LISTED ", 0) == 0)
            listed.insert(line.substr(7));
    };
    while (listed.size() < kListedBeforeKill) {
        const std::string line = child->ReadLine(60s);
        if (line.empty())
            break;
        take(line);
    }
    ASSERT_GE(listed.size(), kListedBeforeKill);
    child->Signal(SIGKILL);
    EXPECT_EQ(child->Wait(), 128 + SIGKILL);
    // What it printed before it died was listed before the kill too.
    const std::size_t readBefore = child->Lines().size();
    child->ReadAll(5s);
    for (std::size_t i = readBefore; i < child->Lines().size(); ++i)
        take(child->Lines()[i]);

    // Read by a connection of its own, as any SQLite program opens the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(environment.DatabaseFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    auto texts = [db](const char* sql) {
        std::vector<std::string> result;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return result;
    };
    EXPECT_EQ(texts("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    const std::vector<std::string> files = texts("SELECT FILE FROM TORRENTS");
    sqlite3_close(db);
    const std::set<std::string> stored(files.begin(), files.end());
    for (const std::string& hash : listed)
        EXPECT_TRUE(stored.contains(fileOfHash[hash])) << fileOfHash[hash] << " was listed";
}

} // namespace
