// The engine's resume-data saves: a torrent is written again only when what it restores
// changed; one never saved is saved; restored rows cost no writes; the answers of one batch of
// alerts are written in one transaction.
#include "core/engine.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "database_commits.h"
#include "engine/support/complete_torrent.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/torrent_status.hpp>

#include <algorithm>

namespace {

namespace lt = libtorrent;
using namespace enginetest;

// A magnet link of a made-up torrent that no peer serves, and its hash text.
std::pair<std::string, std::string> UnservedMagnet(int number) {
    lt::add_torrent_params params;
    std::string bytes(20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(number * 31 + static_cast<int>(i) * 7 + 1);
    params.info_hashes.v1 = lt::sha1_hash(bytes.data());
    params.name = "unserved " + std::to_string(number);
    return {lt::make_magnet_uri(params), HashToHex(params.info_hashes.v1)};
}

std::string StoredText(const std::string& hash) {
    return RowWithHash(hash)["RD"];
}

lt::add_torrent_params Stored(const std::string& hash) {
    const std::string text = StoredText(hash);
    return text.empty() ? lt::add_torrent_params() : lt::read_resume_data(ResumeDataBytes(text));
}

void Mark(const std::string& hash) {
    ExecuteSql("UPDATE TORRENTS SET RD = ? WHERE HASH = ?",
               {MarkedResumeData(StoredText(hash)), hash});
}

// Lets the engine run `cycles` more cycles (each one asks for resume data when the interval is
// 0, and handles the answers to the one before).
bool RunCycles(std::uint64_t cycles) {
    const std::uint64_t until = g_engineCycles.cycles + cycles;
    return PumpUntil([until] { return g_engineCycles.cycles >= until; });
}

bool Seeding(const std::string& hash) {
    lt::torrent_handle handle = FindTorrent(hash);
    return handle.is_valid() && handle.status().is_seeding;
}

// Ends this run's engine and session, as the end of a process does.
void EndRun() {
    ASSERT_TRUE(StopEngine());
    g_session.reset();
    g_torrentHandles.LockWrite([](std::vector<lt::torrent_handle>& list) { list.clear(); });
}

TEST(TimedSave, AnUnchangedTorrentIsNotWrittenAgainAndAChangedOneIs) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 0; // every cycle
    fixtures::MadeTorrent made = MakeComplete(environment, "unchanged");
    StartSession();
    StartEngine(nullptr);
    AddTorrentFile(Wide(made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    // Never saved before: saved, and again once its check has found every piece.
    ASSERT_TRUE(PumpUntil([&] {
        lt::add_torrent_params stored = Stored(made.infoHashHex);
        return Seeding(made.infoHashHex) && !stored.have_pieces.empty() &&
               stored.have_pieces.all_set();
    }));
    ASSERT_TRUE(RunCycles(2));

    Mark(made.infoHashHex);
    ASSERT_TRUE(RunCycles(8));
    EXPECT_TRUE(IsMarked(StoredText(made.infoHashHex)));

    lt::torrent_handle handle = FindTorrent(made.infoHashHex);
    handle.unset_flags(lt::torrent_flags::auto_managed);
    handle.pause();
    EXPECT_TRUE(PumpUntil([&] { return !IsMarked(StoredText(made.infoHashHex)); }));
    EXPECT_TRUE(Stored(made.infoHashHex).flags & lt::torrent_flags::paused);
}

// At a later start, rows that hold their torrent's hash and resume data are not written: not
// at the load, not by the timed saves, not at the end.
TEST(Restart, RestoredTorrentsAreNotWrittenAgain) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 0;
    fixtures::MadeTorrent complete = MakeComplete(environment, "restored-seed");
    const auto [magnet, magnetHash] = UnservedMagnet(1);
    StartSession();
    StartEngine(nullptr);
    AddTorrentFile(Wide(complete.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    AddMagnet(Wide(magnet).c_str(), /*fromCommandLine=*/false);
    ASSERT_TRUE(PumpUntil([&] {
        lt::add_torrent_params stored = Stored(complete.infoHashHex);
        return !stored.have_pieces.empty() && stored.have_pieces.all_set() &&
               !StoredText(magnetHash).empty();
    }));
    EndRun();
    Mark(complete.infoHashHex);
    Mark(magnetHash);
    const std::uint32_t before = CommittedTransactions();

    StartSession();
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return HandleCount() == 2 && Seeding(complete.infoHashHex); }));
    ASSERT_TRUE(RunCycles(8));
    EXPECT_EQ(CommittedTransactions(), before);
    ASSERT_TRUE(StopEngine());
    EXPECT_EQ(CommittedTransactions(), before);
    EXPECT_TRUE(IsMarked(StoredText(complete.infoHashHex)));
    EXPECT_TRUE(IsMarked(StoredText(magnetHash)));
}

// Restored rows that hold their hash but no resume data: no hash is written at the load, and
// the first timed save stores all of them, once, in one transaction for the answers of each
// batch of alerts (here one or two batches: the answers may straddle the engine's next look).
TEST(TimedSave, NeverSavedTorrentsAreSavedTogether) {
    EngineEnvironment environment;
    g_resumeDataIntervalMs = 3600 * 1000;
    constexpr int kTorrents = 20;
    std::vector<std::string> hashes;
    for (int i = 0; i < kTorrents; ++i) {
        const auto [link, hash] = UnservedMagnet(i);
        ExecuteSql("INSERT INTO TORRENTS (MAGNET, HASH) VALUES (?, ?)", {link, hash});
        hashes.push_back(hash);
    }
    NoteColumnUpdates();
    StartSession();
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == kTorrents; }));
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(RunCycles(2));
    EXPECT_EQ(ColumnUpdates("HASH"), 0); // each row holds its hash already
    const std::uint32_t before = CommittedTransactions();

    g_resumeDataIntervalMs = 1000;
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(hashes.begin(), hashes.end(),
                           [](const std::string& hash) { return !StoredText(hash).empty(); });
    }));
    EXPECT_LE(CommittedTransactions() - before, 2u);
    ASSERT_TRUE(RunCycles(6)); // and more timed saves (one a second)
    EXPECT_EQ(ColumnUpdates("RD"), kTorrents);
    for (const std::string& hash : hashes)
        EXPECT_EQ(HashToHex(Stored(hash).info_hashes), hash);
}

} // namespace
