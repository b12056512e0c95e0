// Real transfers over loopback: the engine downloads from a seeding session, tells the window,
// keeps going after one torrent fails, and stores resume data that brings a torrent back.
#include "core/engine.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "core/ui_strings.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "engine/support/windowed_engine_test.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"
#include "fixtures/torrent/tracker.h"

#include <fstream>
#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

using fixtures::kMiB;

struct Shared {
    std::filesystem::path content;
    fixtures::MadeTorrent made;
};

Shared MakeShared(const EngineEnvironment& environment, const std::string& name,
                  const std::vector<std::string>& trackers = {}) {
    Shared shared;
    shared.content = fixtures::WritePayload(environment.Sub("seed"), name,
                                            {{"a.bin", 3 * kMiB + 5}, {"b/c.bin", 300000}});
    shared.made =
        fixtures::MakeTorrent(shared.content, environment.Path() / (name + ".torrent"), trackers);
    return shared;
}

bool Downloaded(const EngineEnvironment& environment, const Shared& shared) {
    return fixtures::SameContent(shared.content / "a.bin",
                                 environment.TorrentDir() / shared.made.name / "a.bin") &&
           fixtures::SameContent(shared.content / "b" / "c.bin",
                                 environment.TorrentDir() / shared.made.name / "b" / "c.bin");
}

// The resume data stored in the row of the torrent with this hash (empty parameters when there
// is none yet).
lt::add_torrent_params StoredResume(const std::string& hash) {
    std::string resume = RowWithHash(hash)["RD"];
    return resume.empty() ? lt::add_torrent_params()
                          : lt::read_resume_data(ResumeDataBytes(resume));
}

// Resume data with the metadata and every piece.
bool IsComplete(const lt::add_torrent_params& params) {
    return params.ti && !params.have_pieces.empty() && params.have_pieces.all_set();
}

using Transfer = WindowedEngineTest;

TEST_F(Transfer, MagnetLinkDownloadsAndReportsFinished) {
    Shared shared = MakeShared(environment, "Ünïcode ☃ Ψ payload");
    fixtures::Seeder seeder;
    lt::torrent_handle seeded = seeder.Seed(shared.made.torrentFile, environment.Path() / "seed");
    std::string link = seeder.MagnetWithPeer(seeded, shared.made.name);

    AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["MAGNET"], link);

    ASSERT_TRUE(PumpUntil([&] { return !window->Finished().empty(); }));
    auto finished = window->Finished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first, std::u16string(UiString(kStringTorrentFinished)));
    EXPECT_EQ(finished[0].first, u"Torrent Finished");
    EXPECT_EQ(finished[0].second, Wide(shared.made.name));
    EXPECT_TRUE(Downloaded(environment, shared));

    EXPECT_EQ(RowWithHash(shared.made.infoHashHex)["MAGNET"], link);
    EXPECT_TRUE(PumpUntil([&] { return window->ProgressCount() > 0; }));
    EXPECT_GE(window->RefreshCount(), 1);
    EXPECT_TRUE(window->AllOnOwnThread());
}

TEST_F(Transfer, TorrentFileDownloadsThroughTracker) {
    fixtures::Tracker tracker;
    Shared shared = MakeShared(environment, "tracked", {tracker.AnnounceUrl()});
    fixtures::Seeder seeder;
    seeder.Seed(shared.made.torrentFile, environment.Path() / "seed");
    tracker.AddPeer(seeder.Port());

    AddTorrentFile(Wide(shared.made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    ASSERT_TRUE(PumpUntil([&] { return !window->Finished().empty(); }));
    EXPECT_EQ(window->Finished()[0].second, u"tracked");
    EXPECT_TRUE(Downloaded(environment, shared));
    EXPECT_GE(tracker.AnnounceCount(), 1);
    EXPECT_EQ(RowWithHash(shared.made.infoHashHex)["FILE"], shared.made.torrentFile.string());
}

TEST_F(Transfer, TorrentErrorLeavesTheEngineRunning) {
    fixtures::Seeder seeder;
    Shared failing = MakeShared(environment, "cannot-write");
    Shared working = MakeShared(environment, "keeps-going");
    lt::torrent_handle failingSeed =
        seeder.Seed(failing.made.torrentFile, environment.Path() / "seed");
    lt::torrent_handle workingSeed =
        seeder.Seed(working.made.torrentFile, environment.Path() / "seed");

    // A save path below a regular file can never be created.
    std::filesystem::path blocker = environment.Path() / "blocker";
    std::ofstream(blocker) << "not a folder";
    StoreSetting(SETTING_TORRENTDIR, (blocker / "sub").string());
    AddMagnet(Wide(seeder.MagnetWithPeer(failingSeed, failing.made.name)).c_str(),
              /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] {
        lt::torrent_handle handle = FindTorrent(failing.made.infoHashHex);
        return handle.is_valid() && handle.status().errc;
    }));

    StoreSetting(SETTING_TORRENTDIR, environment.TorrentDir().string());
    AddMagnet(Wide(seeder.MagnetWithPeer(workingSeed, working.made.name)).c_str(),
              /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] { return !window->Finished().empty(); }));
    EXPECT_EQ(window->Finished().back().second, u"keeps-going");
    EXPECT_TRUE(Downloaded(environment, working));

    // A request queued afterwards still runs: the finished torrent is removed.
    RemoveTorrent(working.made.infoHashHex.c_str());
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(working.made.infoHashHex).is_valid(); }));
    lt::torrent_handle failed = FindTorrent(failing.made.infoHashHex);
    ASSERT_TRUE(failed.is_valid());
    EXPECT_TRUE(failed.status().errc);
}

TEST_F(Transfer, ResumeDataIsSavedWithTheMetadata) {
    g_resumeDataIntervalMs = 300;
    Shared shared = MakeShared(environment, "resumable");
    std::filesystem::copy(shared.content, environment.TorrentDir() / shared.made.name,
                          std::filesystem::copy_options::recursive);
    AddTorrentFile(Wide(shared.made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);

    std::string resume;
    ASSERT_TRUE(PumpUntil([&] {
        resume = RowWithHash(shared.made.infoHashHex)["RD"];
        return !resume.empty();
    }));
    EXPECT_NE(resume.find("\r\n"), std::string::npos); // lines of 64 characters
    EXPECT_EQ(resume.find("\r\n"), 64u);
    lt::add_torrent_params params = lt::read_resume_data(ResumeDataBytes(resume));
    EXPECT_EQ(HashToHex(params.info_hashes), shared.made.infoHashHex);
    ASSERT_TRUE(params.ti);
    EXPECT_EQ(params.ti->name(), "resumable");
}

// A torrent that finishes has its resume data saved at once: a close or a crash right after it
// does not bring it back below 100 %.
TEST_F(Transfer, FinishingSavesTheResumeDataAtOnce) {
    g_resumeDataIntervalMs = 3600 * 1000; // no timed save comes during the test
    Shared shared = MakeShared(environment, "saved-when-done");
    fixtures::Seeder seeder;
    lt::torrent_handle seeded = seeder.Seed(shared.made.torrentFile, environment.Path() / "seed");
    AddMagnet(Wide(seeder.MagnetWithPeer(seeded)).c_str(), /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] { return !window->Finished().empty(); }));
    EXPECT_TRUE(PumpUntil([&] { return IsComplete(StoredResume(shared.made.infoHashHex)); }));
}

// A torrent added by magnet link has its resume data saved as soon as its metadata arrives: a
// close or a crash before it finishes does not leave it without its name and files.
TEST_F(Transfer, ArrivingMetadataSavesTheResumeDataAtOnce) {
    g_resumeDataIntervalMs = 3600 * 1000;
    Shared shared = MakeShared(environment, "saved-with-metadata");
    // A peer with the metadata but none of the data: the download can never finish.
    fixtures::Seeder peer;
    lt::add_torrent_params without;
    without.ti = std::make_shared<lt::torrent_info>(shared.made.torrentFile.string());
    without.save_path = environment.Sub("nothing-here").string();
    without.flags &= ~(lt::torrent_flags::auto_managed | lt::torrent_flags::paused);
    lt::torrent_handle offered = peer.Session().add_torrent(std::move(without));
    AddMagnet(Wide(peer.MagnetWithPeer(offered)).c_str(), /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] { return StoredResume(shared.made.infoHashHex).ti != nullptr; }));
    EXPECT_EQ(StoredResume(shared.made.infoHashHex).ti->name(), "saved-with-metadata");
    EXPECT_TRUE(window->Finished().empty());
}

// A hybrid torrent added by a link with only its v2 hash is known by a cut v2 hash until its
// metadata brings the v1 hash; its row follows, so resume data is stored and removal finds it.
TEST_F(Transfer, HybridTorrentFromAV2LinkKeepsItsRowMatched) {
    g_resumeDataIntervalMs = 300;
    auto content = fixtures::WritePayload(environment.Sub("seed"), "hybrid", {{"h.bin", 300000}});
    fixtures::MadeTorrent made =
        fixtures::MakeHybridTorrent(content, environment.Path() / "hybrid.torrent");
    fixtures::Seeder seeder;
    seeder.Seed(made.torrentFile, environment.Path() / "seed");
    lt::add_torrent_params v2Only;
    v2Only.info_hashes.v2 = lt::torrent_info(made.torrentFile.string()).info_hashes().v2;
    const std::string link = lt::make_magnet_uri(v2Only) + "&x.pe=" + seeder.Endpoint();

    AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] {
        lt::torrent_handle handle = FindTorrent(made.infoHashHex);
        return handle.is_valid() && handle.status().is_seeding;
    }));
    EXPECT_TRUE(PumpUntil([&] { return !RowWithHash(made.infoHashHex)["RD"].empty(); }));
    ASSERT_EQ(TorrentRows().size(), 1u);

    RemoveTorrent(made.infoHashHex.c_str());
    EXPECT_TRUE(TorrentRows().empty());
    EXPECT_TRUE(PumpUntil([&] { return !FindTorrent(made.infoHashHex).is_valid(); }));
}

// A torrent added by magnet link gets its metadata from the peer; after a restart without any
// peer its name and files are there, from the stored resume data alone.
TEST(Restart, MagnetTorrentKeepsItsMetadata) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 300;
    Shared shared = MakeShared(environment, "remembered");
    std::string hash = shared.made.infoHashHex;
    {
        fixtures::Seeder seeder;
        lt::torrent_handle seeded =
            seeder.Seed(shared.made.torrentFile, environment.Path() / "seed");
        StartSession();
        StartEngine(nullptr);
        AddMagnet(Wide(seeder.MagnetWithPeer(seeded)).c_str(), /*fromCommandLine=*/false);
        ASSERT_TRUE(PumpUntil([&] {
            lt::torrent_handle handle = FindTorrent(hash);
            return handle.is_valid() && handle.status().is_seeding;
        }));
        // Wait for a save made after the metadata arrived.
        ASSERT_TRUE(PumpUntil([&] {
            std::string resume = RowWithHash(hash)["RD"];
            if (resume.empty())
                return false;
            return static_cast<bool>(lt::read_resume_data(ResumeDataBytes(resume)).ti);
        }));
        ASSERT_TRUE(StopEngine());
        g_session.reset();
        g_torrentHandles.LockWrite([](std::vector<lt::torrent_handle>& list) { list.clear(); });
    }

    StartSession();
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(hash).is_valid(); }));
    std::shared_ptr<const lt::torrent_info> info = FindTorrent(hash).torrent_file();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name(), "remembered");
    EXPECT_EQ(info->num_files(), 2);
}

// A torrent that finished downloading is announced once; restored complete at the next start,
// it is not announced again.
TEST(Restart, ACompleteTorrentIsNotAnnouncedAgain) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 300;
    Shared shared = MakeShared(environment, "announced-once");
    const std::string hash = shared.made.infoHashHex;
    auto completeResumeData = [&] { return IsComplete(StoredResume(hash)); };
    {
        fixtures::Seeder seeder;
        lt::torrent_handle seeded =
            seeder.Seed(shared.made.torrentFile, environment.Path() / "seed");
        StartSession();
        auto window = TestMainWindow::Create();
        StartEngine(window.as<IMainWindow>());
        AddMagnet(Wide(seeder.MagnetWithPeer(seeded)).c_str(), /*fromCommandLine=*/false);
        ASSERT_TRUE(PumpUntil([&] { return !window->Finished().empty(); }));
        ASSERT_TRUE(PumpUntil(completeResumeData));
        ASSERT_TRUE(StopEngine());
        EXPECT_EQ(window->Finished().size(), 1u);
        g_session.reset();
        g_torrentHandles.LockWrite([](std::vector<lt::torrent_handle>& list) { list.clear(); });
    }

    StartSession();
    auto window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());
    ASSERT_TRUE(PumpUntil([&] {
        lt::torrent_handle handle = FindTorrent(hash);
        return handle.is_valid() && handle.status().is_seeding;
    }));
    // Alerts posted before the torrent was seen seeding have been handled once two more state
    // updates have reached the window.
    const int progress = window->ProgressCount();
    ASSERT_TRUE(PumpUntil([&] { return window->ProgressCount() >= progress + 2; }));
    EXPECT_TRUE(window->Finished().empty());
    ASSERT_TRUE(StopEngine());
}

// The engine's normal end stores the resume data of every torrent that changed since its last
// save, so a normal close loses nothing that the timed save has not caught yet.
TEST(Close, ChangedTorrentsHaveTheirResumeDataSaved) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 3600 * 1000;
    Shared paused = MakeShared(environment, "paused-before-close");
    Shared added = MakeShared(environment, "added-before-close");
    StartSession();
    StartEngine(nullptr);
    for (const Shared* shared : {&paused, &added})
        AddTorrentFile(Wide(shared->made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                       /*fromHandOver=*/false);
    ASSERT_TRUE(PumpUntil([&] {
        return !RowWithHash(paused.made.infoHashHex).empty() &&
               !RowWithHash(added.made.infoHashHex).empty();
    }));
    FindTorrent(paused.made.infoHashHex).unset_flags(lt::torrent_flags::auto_managed);
    FindTorrent(paused.made.infoHashHex).pause();

    ASSERT_TRUE(StopEngine());
    lt::add_torrent_params resumed = StoredResume(paused.made.infoHashHex);
    ASSERT_TRUE(resumed.ti);
    EXPECT_TRUE(resumed.flags & lt::torrent_flags::paused);
    EXPECT_TRUE(StoredResume(added.made.infoHashHex).ti);
}

// Saves asked for before the end (here the timed save, made every cycle) are answered after
// it: the end waits for those answers too, or the last state of a torrent would be lost.
TEST(Close, SavesAskedBeforeTheEndAreStoredToo) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 0;
    Shared shared = MakeShared(environment, "asked-every-cycle");
    StartSession();
    StartEngine(nullptr);
    AddTorrentFile(Wide(shared.made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    ASSERT_TRUE(PumpUntil([&] { return StoredResume(shared.made.infoHashHex).ti != nullptr; }));
    lt::torrent_handle handle = FindTorrent(shared.made.infoHashHex);
    handle.unset_flags(lt::torrent_flags::auto_managed);
    handle.pause();

    ASSERT_TRUE(StopEngine());
    EXPECT_TRUE(StoredResume(shared.made.infoHashHex).flags & lt::torrent_flags::paused);
}

} // namespace
