// The engine's gathered row updates: written in one transaction, in the order they came, and
// reported stored only when a row took them and the transaction held.
#include "core/torrent_writes.h"
#include "database_commits.h"
#include "engine/support/engine_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace enginetest;

std::string HashText(int i) {
    std::string hash = std::to_string(i);
    return std::string(40 - hash.size(), '0') + hash;
}

TEST(TorrentWrites, EverythingGatheredIsWrittenInOneTransactionInItsOrder) {
    EngineEnvironment environment;
    constexpr int kRows = 20;
    for (int i = 0; i < kRows; ++i)
        ExecuteSql("INSERT INTO TORRENTS (MAGNET) VALUES (?)", {"magnet " + std::to_string(i)});
    std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), std::size_t{kRows});
    std::unique_ptr<sqlite::sqlite> connection = OpenDataStoreConnection();

    TorrentWrites writes;
    for (int i = 0; i < kRows; ++i) {
        // The resume data finds its row by the hash written just before it.
        writes.StoreHash(std::stoll(rows[static_cast<std::size_t>(i)]["ID"]), HashText(i));
        writes.StoreResumeData(HashText(i), "resume " + std::to_string(i), {});
    }
    EXPECT_FALSE(writes.Empty());
    EXPECT_GT(writes.PendingBytes(), 0u);
    const std::uint32_t before = CommittedTransactions();
    TorrentWrites::Outcome outcome = writes.Commit(connection.get());

    EXPECT_EQ(CommittedTransactions(), before + 1);
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(outcome.stored.size(), std::size_t{kRows});
    EXPECT_TRUE(outcome.lost.empty());
    EXPECT_TRUE(writes.Empty());
    EXPECT_EQ(writes.PendingBytes(), 0u);
    rows = TorrentRows();
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]["HASH"], HashText(i));
        EXPECT_EQ(rows[static_cast<std::size_t>(i)]["RD"], "resume " + std::to_string(i));
    }
}

TEST(TorrentWrites, ResumeDataThatFindsNoRowIsReportedLost) {
    EngineEnvironment environment;
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, HASH) VALUES ('m', ?)", {HashText(1)});
    std::unique_ptr<sqlite::sqlite> connection = OpenDataStoreConnection();
    TorrentWrites writes;
    writes.StoreResumeData(HashText(1), "stored", {});
    writes.StoreResumeData(HashText(2), "no row", {});
    TorrentWrites::Outcome outcome = writes.Commit(connection.get());
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(outcome.stored.size(), 1u);
    EXPECT_EQ(outcome.lost.size(), 1u);
    EXPECT_EQ(RowWithHash(HashText(1))["RD"], "stored");
}

TEST(TorrentWrites, NothingGatheredWritesNothingAndNoConnectionStoresNothing) {
    EngineEnvironment environment;
    std::unique_ptr<sqlite::sqlite> connection = OpenDataStoreConnection();
    TorrentWrites writes;
    const std::uint32_t before = CommittedTransactions();
    EXPECT_FALSE(writes.Commit(connection.get()).committed);
    EXPECT_EQ(CommittedTransactions(), before);

    writes.StoreResumeData(HashText(1), "resume", {});
    TorrentWrites::Outcome outcome = writes.Commit(nullptr);
    EXPECT_FALSE(outcome.committed);
    EXPECT_TRUE(outcome.stored.empty());
    EXPECT_EQ(outcome.lost.size(), 1u);
    EXPECT_TRUE(writes.Empty());
}

// A reader that keeps the file past the busy time-out stops the commit: the transaction is
// rolled back whole, nothing counts as stored, and the connection is not left in it.
TEST(TorrentWrites, ACommitThatCannotFinishIsRolledBackAndReportedLost) {
    EngineEnvironment environment;
    ExecuteSql("INSERT INTO TORRENTS (MAGNET, HASH) VALUES ('m', ?)", {HashText(1)});
    std::unique_ptr<sqlite::sqlite> connection = OpenDataStoreConnection();
    TorrentWrites writes;
    writes.StoreResumeData(HashText(1), "resume", {});
    TorrentWrites::Outcome outcome;
    {
        Statement reading(g_database, "SELECT * FROM TORRENTS");
        ASSERT_EQ(reading.Step(), SQLITE_ROW); // holds a read lock until it is finalized
        outcome = writes.Commit(connection.get());
    }
    EXPECT_FALSE(outcome.committed);
    EXPECT_TRUE(outcome.stored.empty());
    EXPECT_EQ(outcome.lost.size(), 1u);
    EXPECT_NE(sqlite3_get_autocommit(connection->db), 0);
    EXPECT_EQ(RowWithHash(HashText(1))["RD"], "");
}

} // namespace
