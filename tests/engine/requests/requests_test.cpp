// The request queue's pushers and executor, and how the add operations keep TORRENTS in step,
// also when the database cannot be used.
#include "core/alerts.h"
#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/engine.h"
#include "core/requests.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "win32/dialog_script.h"
#include "win32/sync.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

fixtures::MadeTorrent Make(const EngineEnvironment& environment, const std::string& name) {
    auto content = fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 100000}});
    return fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
}

std::string MagnetOf(const fixtures::MadeTorrent& made) {
    return lt::make_magnet_uri(lt::torrent_info(made.torrentFile.string()));
}

TREQUEST Request(std::int32_t kind, const std::string& hash = {}, const std::string& target = {},
                 std::int64_t rowId = 0) {
    TREQUEST request;
    request.kind = kind;
    request.hash = hash;
    request.target.w = Wide(target);
    request.rowId = rowId;
    return request;
}

// Each request in the queue below fails or succeeds on its own, so the two good adds must still
// reach the session around the three bad ones and the unknown kind.
TEST(RunRequests, EveryRequestRunsInOrderAndFailuresAreDropped) {
    EngineEnvironment environment;
    StartSession();
    fixtures::MadeTorrent byFile = Make(environment, "by-file");
    fixtures::MadeTorrent byMagnet = Make(environment, "by-magnet");

    // Rows 11 and 14 are the valid file and magnet. Row 12 names a file never written, row 13 has
    // a malformed info-hash, and 99 is a kind with no handler, so exactly two torrents are
    // expected at the end.
    std::queue<TREQUEST> queue;
    queue.push(Request(TREQ_ADD_FILE, {}, byFile.torrentFile.string(), 11));
    queue.push(Request(TREQ_ADD_FILE, {}, (environment.Path() / "missing.torrent").string(), 12));
    queue.push(Request(TREQ_ADD_MAGNET, {}, "magnet:?xt=urn:btih:not-a-hash", 13));
    queue.push(Request(TREQ_ADD_MAGNET, {}, MagnetOf(byMagnet), 14));
    queue.push(Request(99));
    bool ran = false;
    std::vector<std::u16string> deletes;
    // One call drains the whole queue and sets ran because the queue was not empty; deletes only
    // collects files for a removal with files, so it is unused here.
    RunRequests(queue, &ran, g_session, &deletes);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(queue.empty());

    // Adding to the session is asynchronous, so the test pumps until both torrents appear rather
    // than checking right after RunRequests.
    ASSERT_TRUE(PumpUntil([] { return g_session->get_torrents().size() == 2; }));
    lt::torrent_handle file = FindTorrent(byFile.infoHashHex);
    lt::torrent_handle magnet = FindTorrent(byMagnet.infoHashHex);
    ASSERT_TRUE(file.is_valid());
    ASSERT_TRUE(magnet.is_valid());
    // The rowId of each request becomes the id in the torrent's user data: 11 and 14, not 12 or
    // 13, so the dropped requests did not shift the ids.
    EXPECT_EQ(GetTorrentUserData(file)->id, 11);
    EXPECT_EQ(GetTorrentUserData(magnet)->id, 14);
    // Torrents added from requests are saved into the environment's torrent folder.
    EXPECT_EQ(file.status().save_path, environment.TorrentDir().string());

    // Pause and resume run in push order; every matching torrent is handled.
    struct Case {
        // first and second are pushed in that order; paused is the state expected once both have
        // run.
        std::int32_t first, second;
        bool paused;
    };
    // Only the later request decides the state: pause then resume leaves it running, resume then
    // pause leaves it paused. A swapped order would fail one of the two cases.
    for (Case c : {Case{TREQ_PAUSE, TREQ_RESUME, false}, Case{TREQ_RESUME, TREQ_PAUSE, true}}) {
        queue.push(Request(c.first, byFile.infoHashHex));
        queue.push(Request(c.second, byFile.infoHashHex));
        RunRequests(queue, &ran, g_session, &deletes);
        EXPECT_TRUE(PumpUntil([&] {
            return static_cast<bool>(file.status().flags & lt::torrent_flags::paused) == c.paused;
        }));
    }
    // A removal whose hash matches nothing (lower case does not match) does nothing.
    std::string lower = byFile.infoHashHex;
    // The hash is compared exactly, so the lower-case copy of the upper-case hex hash must match
    // no torrent.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    queue.push(Request(TREQ_REMOVE, lower));
    queue.push(Request(TREQ_REMOVE, ""));
    RunRequests(queue, &ran, g_session, &deletes);
    // Nothing should change, so there is no condition to wait for; a fixed pause gives a wrongly
    // run removal time to show.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(g_session->get_torrents().size(), 2u);
    // No removal matched, so the pending flag stays clear.
    EXPECT_FALSE(g_removalPending);

    queue.push(Request(TREQ_REMOVE, byFile.infoHashHex));
    RunRequests(queue, &ran, g_session, &deletes);
    // RunRequests sets the flag as soon as it starts the removal, before the session has actually
    // dropped the torrent.
    EXPECT_TRUE(g_removalPending);
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(byFile.infoHashHex).is_valid(); }));
    // The flag is global; clearing it keeps it from leaking into later tests.
    g_removalPending = false;
}

// Each dropped request leaves one line on standard error saying what was dropped and why.
TEST(RunRequests, EveryDroppedRequestLeavesOneTraceLine) {
    EngineEnvironment environment;
    StartSession();
    const std::string missing = (environment.Path() / "missing.torrent").string();
    // Forty hex digits form a well-formed info-hash that no torrent of the session has.
    const std::string unknownHash(40, 'A');
    struct Case {
        TREQUEST request;
        bool withSession;
        std::string line;
    };
    // Lines ending in ": " leave their reason open because it comes from the failed parse or load;
    // the others are checked up to and including their newline.
    const Case cases[] = {
        {Request(TREQ_ADD_FILE, {}, missing, 12), true,
         "Harrowmere dropped the request to add the .torrent file " + missing + ": "},
        {Request(TREQ_ADD_MAGNET, {}, "magnet:?dn=name-only", 13), true,
         "Harrowmere dropped the request to add the magnet link magnet:?dn=name-only: "},
        {Request(TREQ_REMOVE, unknownHash), true,
         "Harrowmere dropped the request to remove " + unknownHash +
             ": no torrent of the session has this info-hash\n"},
        {Request(TREQ_PAUSE, unknownHash), true,
         "Harrowmere dropped the request to pause " + unknownHash +
             ": no torrent of the session has this info-hash\n"},
        {Request(99), true, "Harrowmere dropped a request of unknown kind 99: no such kind\n"},
        {Request(TREQ_REMOVE, unknownHash), false,
         "Harrowmere dropped the request to remove " + unknownHash + ": there is no session\n"},
    };
    for (const Case& c : cases) {
        std::queue<TREQUEST> queue;
        queue.push(c.request);
        bool ran = false;
        std::vector<std::u16string> deletes;
        ::testing::internal::CaptureStderr();
        // withSession false passes a null session, which must also drop the request with its own
        // reason.
        RunRequests(queue, &ran, c.withSession ? g_session : nullptr, &deletes);
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(queue.empty());
        // Position 0 means the expected text starts the captured trace, with nothing printed
        // before it.
        EXPECT_EQ(trace.find(c.line), 0u) << trace;
        // Exactly one newline means exactly one line for the one dropped request.
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
    }
}

TEST(RunRequests, EmptyQueueLeavesTheFlagClear) {
    EngineEnvironment environment;
    StartSession();
    std::queue<TREQUEST> queue;
    bool ran = false;
    std::vector<std::u16string> deletes;
    // With nothing to run, ran stays false, so callers can tell an idle pass from one that ran
    // requests.
    RunRequests(queue, &ran, g_session, &deletes);
    EXPECT_FALSE(ran);
}

// The files are listed where the torrent lies, also after another torrent folder was chosen.
TEST(RunRequests, RemoveWithFilesListsEveryFileBelowTheTorrentsOwnFolder) {
    EngineEnvironment environment;
    StartSession();
    // Two files, one in a subfolder, check that nested paths are listed with their folders.
    auto content = fixtures::WritePayload(environment.Sub("src"), "multi",
                                          {{"one.bin", 1000}, {"sub/two.bin", 2000}});
    fixtures::MadeTorrent made = fixtures::MakeTorrent(content, environment.Path() / "m.torrent");
    std::queue<TREQUEST> queue;
    queue.push(Request(TREQ_ADD_FILE, {}, made.torrentFile.string(), 1));
    bool ran = false;
    // The stale entry must not survive into the result, which lists only the removed torrent's
    // files.
    std::vector<std::u16string> deletes{u"stale"};
    RunRequests(queue, &ran, g_session, &deletes);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(made.infoHashHex).is_valid(); }));

    // The setting now points elsewhere, but the expected paths still use the folder the torrent
    // was added to, so the listing follows the torrent's own save path.
    StoreSetting(SETTING_TORRENTDIR, environment.Sub("chosen-later").string());
    queue.push(Request(TREQ_REMOVE_WITH_FILES, made.infoHashHex));
    RunRequests(queue, &ran, g_session, &deletes);
    std::string dir = environment.TorrentDir().string();
    std::vector<std::u16string> expected{Wide(dir + "/multi/one.bin"),
                                         Wide(dir + "/multi/sub/two.bin")};
    // Only the set of files is checked, not the order in which they are listed.
    std::sort(deletes.begin(), deletes.end());
    EXPECT_EQ(deletes, expected);
    // Unlike the plain removal above, this one leaves the pending flag clear.
    EXPECT_FALSE(g_removalPending);
}

TEST(Pushers, RemoveRequestCarriesItsHashAndClearsTheRememberedOne) {
    EngineEnvironment environment;
    // A hash is remembered beforehand, so the check below can show that pushing a removal clears
    // it.
    StoreSetting(SETTING_HASHTODELETE, "ABCDEF");
    std::queue<TREQUEST> queue;
    QueueRemoveRequest(queue, "012345");
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().kind, TREQ_REMOVE);
    EXPECT_EQ(queue.front().hash, "012345");
    // The expected value is the empty string, not the "unset" default passed in, so the remembered
    // hash must read back as empty.
    EXPECT_EQ(Narrow(Setting(SETTING_HASHTODELETE, "unset", /*write=*/false).w), "");
}

TEST(Pushers, AddFileRequestCarriesItsRow) {
    EngineEnvironment environment;
    std::queue<TREQUEST> queue;
    // The path and row 2 must arrive in the queue unchanged.
    QueueAddFileRequest(queue, u"/b.torrent", 2);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().kind, TREQ_ADD_FILE);
    EXPECT_EQ(queue.front().target.w, u"/b.torrent");
    EXPECT_EQ(queue.front().rowId, 2);
}

TEST(AddTorrentFile, StoresOncePerPathAndQueuesTheAdd) {
    EngineEnvironment environment;
    const fixtures::MadeTorrent made = Make(environment, "a");
    const std::u16string path = Wide(made.torrentFile.string());
    // A null path is ignored: it stores no row and queues nothing.
    AddTorrentFile(nullptr, /*notifyRunning=*/false, /*fromHandOver=*/false);
    AddTorrentFile(path.c_str(), /*notifyRunning=*/false, /*fromHandOver=*/false);
    // The same path a second time must neither add a row nor queue a second add, as the counts
    // below check.
    AddTorrentFile(path.c_str(), /*notifyRunning=*/false, /*fromHandOver=*/false);
    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["FILE"], made.torrentFile.string());
    ASSERT_EQ(QueuedCount(), 1u);
    g_requests.LockRead([&](const std::queue<TREQUEST>& queue) {
        EXPECT_EQ(queue.front().target.w, path);
        // The queued rowId is the ID of the stored row, read back as text from the database.
        EXPECT_EQ(std::to_string(queue.front().rowId), rows[0]["ID"]);
        // The file as read: the engine does not read it again.
        ASSERT_TRUE(queue.front().torrent);
        EXPECT_EQ(HashToHex(queue.front().torrent->info_hashes()), made.infoHashHex);
    });
}

// A file that holds no torrent is never stored: a row for it would be tried, and traced, at
// every start, and never listed, so the user could not delete it.
TEST(AddTorrentFile, FileThatIsNoTorrentStoresAndQueuesNothing) {
    EngineEnvironment environment;
    const fixtures::MadeTorrent made = Make(environment, "whole");
    const std::filesystem::path folder = environment.Sub("unloadable");
    const std::filesystem::path empty = folder / "empty.torrent";
    // Six cases follow: an empty file, a torrent cut in half, plain text, a directory, a very
    // large file and a path that does not exist.
    std::ofstream(empty).close();
    const std::filesystem::path truncated = folder / "truncated.torrent";
    std::filesystem::copy_file(made.torrentFile, truncated);
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    const std::filesystem::path text = folder / "text.torrent";
    std::ofstream(text) << "this is not bencoded";
    const std::filesystem::path directory = folder / "folder.torrent";
    std::filesystem::create_directory(directory);
    const std::filesystem::path huge = folder / "huge.torrent";
    std::ofstream(huge).close();
    // 2 << 30 is 2147483648 bytes; resizing creates it without writing that much data.
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30); // sparse: 2 GiB of zeros
    const std::filesystem::path missing = folder / "missing.torrent";

    for (const std::filesystem::path& path : {empty, truncated, text, directory, huge, missing}) {
        ::testing::internal::CaptureStderr();
        AddTorrentFile(Wide(path.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
        const std::string trace = ::testing::internal::GetCapturedStderr();
        // rfind with position 0 only matches at the start, so this checks that the trace begins
        // with the expected text.
        EXPECT_EQ(trace.rfind("Harrowmere dropped the .torrent file " + path.string() + ": ", 0),
                  0u)
            << trace;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
        // No row is ever created, so after each case the table must still be empty.
        EXPECT_TRUE(TorrentRows().empty()) << path;
        EXPECT_EQ(QueuedCount(), 0u) << path;
    }
}

TEST(AddTorrentFile, OptionsAndEmptyArgumentsAreNoPaths) {
    EngineEnvironment environment;
    // Arguments starting with '-' and the empty string are not taken as paths, even with
    // notifyRunning set.
    for (const char16_t* argument : {u"-style", u"--help", u"-", u""})
        AddTorrentFile(argument, /*notifyRunning=*/true, /*fromHandOver=*/false);
    EXPECT_TRUE(TorrentRows().empty());
    EXPECT_EQ(QueuedCount(), 0u);
}

TEST(AddTorrentFile, RelativePathIsStoredAbsolute) {
    EngineEnvironment environment;
    const fixtures::MadeTorrent made = Make(environment, "relative");
    std::filesystem::create_directories(environment.Path() / "cwd" / "sub");
    std::filesystem::copy_file(made.torrentFile, environment.Path() / "cwd" / "sub" / "ü.torrent");
    // The working directory is process-wide, so it is saved here and restored before any assertion
    // can return early.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(environment.Path() / "cwd");
    // The relative path, which holds a non-ASCII character, is resolved against the working
    // directory set just above.
    AddTorrentFile(u"sub/ü.torrent", /*notifyRunning=*/false, /*fromHandOver=*/false);
    std::filesystem::current_path(previous);
    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    // The row holds the absolute path, so it stays valid whatever the working directory is later.
    EXPECT_EQ(rows[0]["FILE"], (environment.Path() / "cwd" / "sub" / "ü.torrent").string());
}

TEST(AddTorrentFile, HandOverTakesTheFirstArgument) {
    EngineEnvironment environment;
    const std::string in = environment.Sub("in").string();
    // The name with a blank needs quotes on the command line, which the first case checks.
    for (const char* name : {"a b", "c", "d", "e", "x"})
        std::filesystem::copy_file(Make(environment, name).torrentFile,
                                   std::filesystem::path(in) / (std::string(name) + ".torrent"));
    struct Case {
        std::string commandLine;
        std::string stored; // empty: nothing stored
    };
    // From a command line only the first argument after the program counts: a quoted path with
    // blanks, the first of two paths, a path given alone, and nothing when the first argument is a
    // magnet link or an option.
    const Case cases[] = {
        {"\"/usr/bin/harrowmere\" \"" + in + "/a b.torrent\"", in + "/a b.torrent"},
        {"/usr/bin/harrowmere " + in + "/c.torrent " + in + "/d.torrent", in + "/c.torrent"},
        {"\"/usr/bin/harrowmere\" magnet:?xt=urn:btih:abc", ""},
        {in + "/e.torrent", in + "/e.torrent"},
        {"/usr/bin/harrowmere --help " + in + "/x.torrent", ""},
    };
    for (const Case& c : cases) {
        // Clearing the table between cases keeps each case's rows its own, so an earlier store
        // cannot hide or duplicate a later one.
        ExecuteSql("DELETE FROM TORRENTS");
        AddTorrentFile(Wide(c.commandLine).c_str(), /*notifyRunning=*/false, /*fromHandOver=*/true);
        std::vector<Row> rows = TorrentRows();
        if (c.stored.empty()) {
            EXPECT_TRUE(rows.empty()) << c.commandLine;
        } else {
            ASSERT_EQ(rows.size(), 1u) << c.commandLine;
            EXPECT_EQ(rows[0]["FILE"], c.stored);
        }
    }
}

TEST(AddTorrentFile, AnotherRunningInstanceOnlyStoresThePath) {
    EngineEnvironment environment;
    const fixtures::MadeTorrent made = Make(environment, "later");
    // Holding the instance mutex makes another instance appear to be running.
    win32::HANDLE held = win32::CreateMutexW(nullptr, win32::TRUE, g_instanceMutexName.c_str());
    ASSERT_NE(held, nullptr);
    AddTorrentFile(Wide(made.torrentFile.string()).c_str(), /*notifyRunning=*/true,
                   /*fromHandOver=*/false);
    // With notifyRunning set and another instance running, the path is stored for that instance
    // but no add is queued here.
    EXPECT_EQ(TorrentRows().size(), 1u);
    EXPECT_EQ(QueuedCount(), 0u);
    win32::CloseHandle(held);
}

TEST(AddMagnet, LinkFromTheCommandLineAndOnlyOnce) {
    EngineEnvironment environment;
    StartSession();
    // The engine thread is needed here because the add alert, not AddMagnet, writes the row's
    // hash.
    StartEngine(nullptr);
    ASSERT_TRUE(WaitUntilEngineCycles());
    fixtures::MadeTorrent made = Make(environment, "magnetic");
    std::string link = MagnetOf(made);

    // Text without a link is ignored, and so is a link whose info-hash cannot be parsed; neither
    // stores a row.
    AddMagnet(u"no link here", /*fromCommandLine=*/true);
    AddMagnet(u"magnet:?xt=urn:btih:zz", /*fromCommandLine=*/false); // cannot be parsed: no row
    EXPECT_TRUE(TorrentRows().empty());

    // A command line (the own one, or another instance's) holds the link as one argument,
    // quoted when it has blanks.
    AddMagnet(Wide("\"/usr/bin/harrowmere\" -x \"" + link + "\" /in/a.torrent").c_str(),
              /*fromCommandLine=*/true);
    // The same link given directly is already added, so the table keeps one row.
    AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["MAGNET"], link);
    // The add alert writes the row's hash.
    EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(made.infoHashHex).empty(); }));

    // The same torrent under another text is added already: no second row, which would take
    // the torrent's hash and go with its removal, and no second entry in the list.
    ::testing::internal::CaptureStderr();
    // The extra dn parameter changes the text but not the info-hash, so the link is recognised as
    // the torrent already added.
    AddMagnet(Wide(link + "&dn=other").c_str(), /*fromCommandLine=*/false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Harrowmere dropped the magnet link " + link +
                  "&dn=other: its torrent is added already\n");
    EXPECT_EQ(TorrentRows().size(), 1u);
    // Two full engine cycles give any add that was wrongly queued the chance to run before the
    // handles are counted.
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(WaitUntilEngineCycles());
    EXPECT_EQ(HandleCount(), 1u);
    EXPECT_EQ(g_session->get_torrents().size(), 1u);

    // The removal goes into the shared queue under its write lock, and the engine thread picks it
    // up on its next cycle.
    g_requests.LockWrite(
        [&](std::queue<TREQUEST>& queue) { queue.push(Request(TREQ_REMOVE, made.infoHashHex)); });
    EXPECT_TRUE(PumpUntil([] { return HandleCount() == 0; }));
    EXPECT_TRUE(g_session->get_torrents().empty());
    // The engine sets the global flag during removal; it is cleared for later tests.
    g_removalPending = false;
}

// Links that libtorrent parses without a usable info-hash (bad hex digits, an all-zero hash,
// a garbled multihash) are not torrents: no row, no add, whichever way they come.
TEST(AddMagnet, LinkWithoutAValidInfoHashAddsNothing) {
    EngineEnvironment environment;
    StartSession();
    // Each of these links parses but has no usable info-hash, so every path of adding must refuse
    // it.
    const std::string links[] = {
        "magnet:?xt=urn:btih:" + std::string(40, 'Z'),
        "magnet:?xt=urn:btih:" + std::string(40, '0'),
        "magnet:?xt=urn:btih:" + std::string(32, 'A'), // base32 of twenty zero bytes
        "magnet:?xt=urn:btmh:1220" + std::string(64, 'z'),
        "magnet:?dn=name-only",
    };
    std::queue<TREQUEST> queue;
    for (const std::string& link : links) {
        // Each link is tried three ways: directly, through a queued request and as a stored row,
        // which must throw.
        AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
        queue.push(Request(TREQ_ADD_MAGNET, {}, link, 1));
        EXPECT_THROW(AddStoredTorrent(Row{{"ID", "1"}, {"MAGNET", link}}), std::exception) << link;
    }
    EXPECT_TRUE(TorrentRows().empty());
    bool ran = false;
    std::vector<std::u16string> deletes;
    RunRequests(queue, &ran, g_session, &deletes);
    // A fixed wait, since success means nothing happens; any add that wrongly went through has
    // time to appear.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(g_session->get_torrents().empty());
}

// Without a session (no start has made one) a magnet link is stored for the next start, and the
// add that could not happen leaves a trace line.
TEST(AddMagnet, WithoutASessionTheLinkIsKeptForTheNextStart) {
    EngineEnvironment environment;
    // The session is taken out so that AddMagnet finds none, and it is put back before any
    // assertion can return early.
    const std::shared_ptr<lt::session> session = std::exchange(g_session, nullptr);
    // Forty '1' digits make a well-formed, nonzero hex info-hash, so the link is accepted and
    // stored.
    const std::string link = "magnet:?xt=urn:btih:" + std::string(40, '1');
    ::testing::internal::CaptureStderr();
    AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
    const std::string trace = ::testing::internal::GetCapturedStderr();
    g_session = session;
    const std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("MAGNET"), link);
    EXPECT_EQ(trace, "Harrowmere dropped the magnet link " + link +
                         ": there is no session; it is stored for the next start\n");
}

TEST(Engine, ThreeQueuedRequestsAllRun) {
    EngineEnvironment environment;
    StartSession();
    StartEngine(nullptr);
    ASSERT_TRUE(WaitUntilEngineCycles());
    std::vector<fixtures::MadeTorrent> made{Make(environment, "one"), Make(environment, "two"),
                                            Make(environment, "three")};
    // All three rows and requests are added under one write lock, so the engine thread cannot see
    // only part of them.
    g_requests.LockWrite([&](std::queue<TREQUEST>& queue) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            ExecuteSql("INSERT INTO TORRENTS (FILE) VALUES (?)", {made[i].torrentFile.string()});
            queue.push(Request(TREQ_ADD_FILE, {}, made[i].torrentFile.string(),
                               static_cast<std::int64_t>(i + 1)));
        }
    });
    // The counter is read before the adds run, so the difference below counts only the cycles that
    // handled them.
    const std::uint64_t requestCyclesBefore = g_engineCycles.requestCycles;
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == 3; }));
    EXPECT_EQ(QueuedCount(), 0u);
    // Queued together, they ran together: in one cycle.
    EXPECT_EQ(g_engineCycles.requestCycles - requestCyclesBefore, 1u);
    for (const fixtures::MadeTorrent& m : made)
        EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(m.infoHashHex).empty(); }));
}

// The data folder's place is taken by a regular file: the database cannot be opened and the
// program runs on without persistence.
TEST(WithoutDataStore, TorrentsAreStillAddedAndRemoved) {
    EngineEnvironment environment;
    const std::filesystem::path blocked = environment.Sub("blocked");
    // A regular file sits where the data folder would be created, so the data folder cannot be
    // made there.
    std::ofstream(blocked / "Harrowmere") << "not a folder";
    // The last argument 1 overwrites any XDG_DATA_HOME already set, so InitDataStore looks below
    // the blocked folder.
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    InitDataStore();
    ASSERT_TRUE(g_database);
    // The connection object exists, but its handle is null: the database could not be opened.
    ASSERT_EQ(g_database->db, nullptr);

    StartSession();
    fixtures::MadeTorrent byMagnet = Make(environment, "by-magnet");
    fixtures::MadeTorrent byFile = Make(environment, "by-file");
    // With a session present, the magnet is added at once, without the engine thread that starts
    // only later.
    AddMagnet(Wide(MagnetOf(byMagnet)).c_str(), /*fromCommandLine=*/false);
    EXPECT_TRUE(PumpUntil([&] { return FindTorrent(byMagnet.infoHashHex).is_valid(); }));

    AddTorrentFile(Wide(byFile.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    // With no database there is no row, so the queued add carries row 0.
    ASSERT_EQ(QueuedCount(), 1u);
    g_requests.LockRead(
        [](const std::queue<TREQUEST>& queue) { EXPECT_EQ(queue.front().rowId, 0); });

    // The engine thread now runs the queued file add, which makes two handles.
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == 2; }));
    auto dialogs = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scoped{dialogs};
    dialogs->AnswerMessageBox(win32::IDYES);
    // Both removals below ask a yes-or-no question; each scripted answer is yes.
    dialogs->AnswerMessageBox(win32::IDYES);
    RemoveTorrent(byFile.infoHashHex.c_str());
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(byFile.infoHashHex).is_valid(); }));
    // Without a database there are still no rows, and none are needed for the removal.
    EXPECT_TRUE(TorrentRows().empty());

    // Without any connection object at all, as before the data store's start.
    g_database.reset();
    AddMagnet(u"magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567",
              /*fromCommandLine=*/false);
    AddTorrentFile(u"/in/none.torrent", /*notifyRunning=*/false, /*fromHandOver=*/false);
    // The magnet torrent is removed through the same path, without any database.
    RemoveTorrent(byMagnet.infoHashHex.c_str());
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(byMagnet.infoHashHex).is_valid(); }));
}

// An INSERT that fails (a full disk, a lock held past the busy time-out; here a trigger that
// refuses it) makes no row: the new torrent must not take over the row inserted before it.
TEST(FailedInsert, NeverTakesAnotherTorrentsRow) {
    EngineEnvironment environment;
    StartSession();
    StartEngine(nullptr);
    ASSERT_TRUE(WaitUntilEngineCycles());
    // This row stands for a torrent inserted earlier; its hash and RD must still be the same at
    // the end.
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, HASH, RD) VALUES (?, ?, ?)",
               {"magnet:?xt=urn:btih:other", "OTHERHASH", "kept"});
    const Row other = TorrentRows().at(0);
    // The trigger aborts every later INSERT on the table, as a full disk would.
    ExecuteSql("CREATE TRIGGER refuse BEFORE INSERT ON TORRENTS "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    fixtures::MadeTorrent byMagnet = Make(environment, "by-magnet");
    fixtures::MadeTorrent byFile = Make(environment, "by-file");
    AddMagnet(Wide(MagnetOf(byMagnet)).c_str(), /*fromCommandLine=*/false);
    AddTorrentFile(Wide(byFile.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    // Both reach the session without a row of their own, and their add alerts are handled.
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == 2; }));
    // Two full cycles make sure the add alerts of both torrents have been handled before the rows
    // are read.
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(WaitUntilEngineCycles());

    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    // The earlier row is unchanged: neither add alert wrote its hash or other values into it.
    EXPECT_EQ(rows[0], other);
}

} // namespace
