#include "core/database.h"
#include "core/settings.h"
#include "core/text.h"

#include "data_folder.h"

#include "support/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Narrow;

std::set<std::string> Tables(const std::shared_ptr<sqlite::sqlite>& connection) {
    std::set<std::string> names;
    Statement list(connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
    Row row;
    while (NextRow(list, row))
        names.insert(row["name"]);
    return names;
}

// A path below base of exactly length characters, made of levels short enough
// for any file system.
fs::path PathOfLength(const fs::path& base, std::size_t length) {
    std::string path = base.string();
    std::size_t remaining = length - path.size();
    while (remaining > 0) {
        std::size_t level = std::min<std::size_t>(200, remaining - 1);
        if (remaining - 1 - level == 1)
            --level; // leave room for one more "/" and a name
        path += "/" + std::string(level, 'd');
        remaining -= level + 1;
    }
    return path;
}

int CountRows(const std::shared_ptr<sqlite::sqlite>& connection, const char* sql) {
    Statement count(connection, sql);
    Row row;
    return NextRow(count, row) ? std::stoi(row.begin()->second) : -1;
}

// The number of rows the setting `key` has in SETTINGS.
int SettingRows(const char* key) {
    Statement count(g_database, "SELECT COUNT(*) FROM SETTINGS WHERE NAME = ?");
    count.BindText(1, key);
    Row row;
    return NextRow(count, row) ? std::stoi(row.begin()->second) : -1;
}

} // namespace

using DataStore = DataFolderTest;

TEST_F(DataStore, FirstStartCreatesFolderFileTablesAndTorrentFolder) {
    ASSERT_FALSE(fs::exists(dataHome));
    InitDataStore();

    EXPECT_TRUE(fs::is_directory(DataFolder()));
    EXPECT_TRUE(fs::is_regular_file(DatabaseFile()));
    EXPECT_EQ(Narrow(g_databasePath), DatabaseFile().string());
    ASSERT_TRUE(g_database && g_database->db);
    EXPECT_EQ(Tables(g_database), (std::set<std::string>{"SETTINGS", "TORRENTS"}));

    const fs::path torrents = DataFolder() / "Torrents";
    EXPECT_TRUE(fs::is_directory(torrents));
    EXPECT_EQ(Narrow(Setting(SETTING_TORRENTDIR, "", /*write=*/false).w), torrents.string());
}

TEST_F(DataStore, LaterStartKeepsRowsOfBothTablesAndTheChosenFolder) {
    InitDataStore();
    {
        Statement add(g_database, "INSERT INTO TORRENTS (MAGNET, HASH) VALUES (?, ?)");
        add.BindText(1, "magnet:?xt=urn:btih:0123");
        add.BindText(2, "0123456789ABCDEF0123456789ABCDEF01234567");
        ASSERT_TRUE(add.Execute());
    }
    Setting(SETTING_TORRENTDIR, "/srv/elsewhere", /*write=*/true);
    Setting(SETTING_TCPPORT, "6881", /*write=*/true);

    Restart();

    EXPECT_EQ(CountRows(g_database, "SELECT COUNT(*) FROM TORRENTS"), 1);
    Statement select(g_database, "SELECT * FROM TORRENTS");
    Row row;
    ASSERT_TRUE(NextRow(select, row));
    EXPECT_EQ(row["MAGNET"], "magnet:?xt=urn:btih:0123");
    EXPECT_EQ(row["HASH"], "0123456789ABCDEF0123456789ABCDEF01234567");
    EXPECT_EQ(Setting(SETTING_TORRENTDIR, "", /*write=*/false).w, u"/srv/elsewhere");
    EXPECT_EQ(Setting(SETTING_TCPPORT, "7008", /*write=*/false).w, u"6881");
    EXPECT_FALSE(fs::exists("/srv/elsewhere")); // a chosen folder is never created
}

TEST_F(DataStore, EmptiedTorrentFolderIsReplacedByTheDefaultAtNextStart) {
    InitDataStore();
    Setting(SETTING_TORRENTDIR, "", /*write=*/true);
    EXPECT_EQ(Setting(SETTING_TORRENTDIR, "unused default", /*write=*/false).w,
              u""); // stored empty
    Restart();
    EXPECT_EQ(Narrow(Setting(SETTING_TORRENTDIR, "", /*write=*/false).w),
              (DataFolder() / "Torrents").string());
    EXPECT_EQ(SettingRows(SETTING_TORRENTDIR), 1);
}

TEST_F(DataStore, SelectStarRowHoldsEveryColumnAndNullReadsEmpty) {
    InitDataStore();
    {
        Statement add(g_database, "INSERT INTO TORRENTS (FILE) VALUES (?)");
        add.BindText(1, "/tmp/a.torrent");
        ASSERT_TRUE(add.Execute());
    }
    Statement select(g_database, "SELECT * FROM TORRENTS");
    Row row;
    ASSERT_TRUE(NextRow(select, row));
    EXPECT_EQ(row.size(), 7u);
    for (const char* column : {"ID", "MAGNET", "FILE", "TORRENTFILE", "HASH", "RD", "SCANNED"})
        EXPECT_EQ(row.count(column), 1u) << column;
    EXPECT_EQ(row["ID"], "1");
    EXPECT_EQ(row["FILE"], "/tmp/a.torrent");
    EXPECT_EQ(row["MAGNET"], "");
    EXPECT_EQ(row["SCANNED"], "");
    EXPECT_FALSE(NextRow(select, row));
    EXPECT_TRUE(row.empty()); // cleared before the step that found no row
}

TEST_F(DataStore, StatementThatGivesNoRowClearsTheRowAndAnswersFalse) {
    InitDataStore();
    Statement pragma(g_database, "PRAGMA foreign_keys = TRUE");
    Row row{{"stale", "x"}};
    EXPECT_FALSE(NextRow(pragma, row)); // no row: the step is done at once
    EXPECT_TRUE(row.empty());
}

TEST(Connection, UnopenedConnectionLeavesStatementsEmptyAndRowsUntouched) {
    sqlite::sqlite closed(nullptr);
    EXPECT_EQ(closed.db, nullptr);
    Statement select(closed, "SELECT 1");
    EXPECT_EQ(select.stmt, nullptr);
    EXPECT_EQ(select.Step(), SQLITE_MISUSE);
    Row row{{"kept", "value"}};
    EXPECT_FALSE(NextRow(select, row));
    EXPECT_EQ(row, (Row{{"kept", "value"}}));

    std::shared_ptr<sqlite::sqlite> none;
    Statement onNothing(none, "SELECT 1");
    EXPECT_FALSE(NextRow(onNothing, row));
    EXPECT_EQ(row.size(), 1u);
}

TEST_F(DataStore, FailedPreparationLeavesTheStatementEmpty) {
    InitDataStore();
    Statement broken(g_database, "SELECT FROM WHERE");
    EXPECT_EQ(broken.stmt, nullptr);
    Row row{{"kept", "value"}};
    EXPECT_FALSE(NextRow(broken, row));
    EXPECT_EQ(row.size(), 1u);
}

TEST_F(DataStore, InsertGivesTheNewRowOnlyWhenItMadeOne) {
    InitDataStore();
    Statement first(g_database, "INSERT INTO TORRENTS (FILE) VALUES ('/a.torrent')");
    EXPECT_EQ(first.Insert(), 1);
    Statement second(g_database, "INSERT INTO TORRENTS (FILE) VALUES ('/b.torrent')");
    EXPECT_EQ(second.Insert(), 2);

    // A refused insert makes no row; the id of the insert before it is not its answer.
    Statement refuse(g_database, "CREATE TRIGGER refuse BEFORE INSERT ON TORRENTS "
                                 "BEGIN SELECT RAISE(ABORT, 'full'); END");
    ASSERT_TRUE(refuse.Execute());
    Statement refused(g_database, "INSERT INTO TORRENTS (FILE) VALUES ('/c.torrent')");
    EXPECT_EQ(refused.Insert(), std::nullopt);
    // An INSERT that inserts nothing, and a statement on no connection, make no row either.
    Statement nothing(g_database, "INSERT INTO SETTINGS (NAME) SELECT NAME FROM SETTINGS "
                                  "WHERE NAME = 'none'");
    EXPECT_EQ(nothing.Insert(), std::nullopt);
    sqlite::sqlite closed(nullptr);
    Statement onClosed(closed, "INSERT INTO TORRENTS (FILE) VALUES ('/d.torrent')");
    EXPECT_EQ(onClosed.Insert(), std::nullopt);
}

TEST_F(DataStore, UnusableFileLeavesSettingsAtTheirDefaults) {
    // The data folder's place is taken by a file, so nothing can be created there.
    fs::create_directories(dataHome);
    { std::ofstream(dataHome / "Harrowmere") << "not a folder"; }
    InitDataStore();
    EXPECT_EQ(Setting(SETTING_TCPPORT, "7008", /*write=*/false).w, u"7008");
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", /*write=*/true).w, u"6881"); // the write is lost
    EXPECT_EQ(Setting(SETTING_TCPPORT, "7008", /*write=*/false).w, u"7008");
}

TEST_F(DataStore, ConnectionsRunSerializedWithABusyTimeOut) {
    EXPECT_EQ(sqlite3_threadsafe(), 1);
    InitDataStore();
    auto own = OpenDataStoreConnection();
    ASSERT_NE(own->db, nullptr);
    // Only a connection in serialized mode has a mutex of its own.
    EXPECT_NE(sqlite3_db_mutex(g_database->db), nullptr);
    EXPECT_NE(sqlite3_db_mutex(own->db), nullptr);
    // A lock held by another connection is waited for, not reported at once.
    Statement lock(g_database, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(lock.Execute());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Statement commit(g_database, "COMMIT");
        commit.Execute();
    });
    Statement write(*own, "INSERT INTO TORRENTS (MAGNET) VALUES ('waited')");
    EXPECT_EQ(write.Step(), SQLITE_DONE);
    release.join();
    EXPECT_EQ(CountRows(g_database, "SELECT COUNT(*) FROM TORRENTS"), 1);
}

TEST_F(DataStore, TwoConnectionsWritingAtOnceLoseNothing) {
    InitDataStore();
    // Writers that write back to back, with a breath between writes as the
    // program's threads have, each on its own connection.
    constexpr int kRowsPerWriter = 100;
    auto writer = [](const char* prefix) {
        auto connection = OpenDataStoreConnection();
        for (int i = 0; i < kRowsPerWriter; ++i) {
            const std::string magnet = prefix + std::to_string(i);
            Statement add(*connection, "INSERT INTO TORRENTS (MAGNET) VALUES (?)");
            add.BindText(1, magnet);
            EXPECT_EQ(add.Step(), SQLITE_DONE) << sqlite3_errmsg(connection->db);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto updater = [] {
        // The shared connection meanwhile rewrites settings, each in a transaction.
        for (int i = 0; i < kRowsPerWriter; ++i) {
            Setting(SETTING_TCPPORT, std::to_string(i).c_str(), /*write=*/true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    std::thread engine(writer, "engine-");
    std::thread scanner(writer, "scanner-");
    std::thread ui(updater);
    engine.join();
    scanner.join();
    ui.join();
    EXPECT_EQ(CountRows(g_database, "SELECT COUNT(*) FROM TORRENTS"), 2 * kRowsPerWriter);
    EXPECT_EQ(Setting(SETTING_TCPPORT, "7008", /*write=*/false).w, u"99");
    EXPECT_EQ(SettingRows(SETTING_TCPPORT), 1);
}

TEST_F(DataStore, LockNeverFreedMakesTheWriteGiveUpInsteadOfHanging) {
    InitDataStore();
    Statement lock(g_database, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(lock.Execute());
    auto own = OpenDataStoreConnection();
    {
        // Even preparing needs the schema, so the wait may end there or at the step.
        Statement write(*own, "INSERT INTO TORRENTS (MAGNET) VALUES ('never')");
        const int result = write.Step();
        EXPECT_TRUE(result == SQLITE_BUSY || (result == SQLITE_MISUSE && !write.stmt)) << result;
    }
    Statement rollback(g_database, "ROLLBACK");
    EXPECT_TRUE(rollback.Execute());
    EXPECT_EQ(CountRows(g_database, "SELECT COUNT(*) FROM TORRENTS"), 0);
}

TEST_F(DataStore, DataFolderPathTooLongForTheShellRunsWithoutPersistence) {
    // The application-data folder alone does not fit the shell's 260 characters.
    dataHome =
        desktop.Path() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    InitDataStore();
    EXPECT_TRUE(g_databasePath.empty());
    ASSERT_TRUE(g_database);
    EXPECT_EQ(g_database->db, nullptr);
    EXPECT_EQ(OpenDataStoreConnection()->db, nullptr);
    EXPECT_EQ(Setting(SETTING_TORRENTDIR, "", /*write=*/false).w, u"");
    EXPECT_FALSE(fs::exists(dataHome));
}

TEST_F(DataStore, DataFolderPathOfTheShellsFullLengthRunsWithoutPersistence) {
    // The application-data folder fits, but with "/Harrowmere" added the data
    // folder takes 259 characters or more of the shell's 260.
    struct Case {
        std::size_t dataFolderLength;
        bool persists;
    } cases[] = {{200, true}, {258, true}, {259, false}, {270, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFolderLength);
        dataHome = PathOfLength(desktop.Path() / std::to_string(c.dataFolderLength),
                                c.dataFolderLength - std::string("/Harrowmere").size());
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        ASSERT_EQ(DataFolder().string().size(), c.dataFolderLength);
        Restart();
        EXPECT_EQ(g_databasePath.empty(), !c.persists);
        ASSERT_TRUE(g_database);
        EXPECT_EQ(g_database->db != nullptr, c.persists);
        EXPECT_EQ(fs::is_regular_file(DatabaseFile()), c.persists);
        EXPECT_EQ(fs::exists(DataFolder()), c.persists);
    }
}

TEST_F(DataStore, StartWhileAnotherConnectionIsOpenKeepsEverything) {
    InitDataStore();
    auto engine = OpenDataStoreConnection();
    {
        Statement add(*engine, "INSERT INTO TORRENTS (MAGNET) VALUES ('kept')");
        ASSERT_TRUE(add.Execute());
    }
    Restart(); // as a second process would, while the engine's connection stays open
    EXPECT_EQ(CountRows(g_database, "SELECT COUNT(*) FROM TORRENTS"), 1);
    Statement update(*engine, "UPDATE TORRENTS SET SCANNED = 1");
    EXPECT_TRUE(update.Execute());
}

// Rows are updated and deleted by HASH through an index, made at every start with IF NOT
// EXISTS: a file from before the index gets it and keeps its rows.
TEST_F(DataStore, RowsAreFoundByHashThroughAnIndexAlsoInAnOlderFile) {
    fs::create_directories(DataFolder());
    {
        sqlite::sqlite older(DatabaseFile().c_str());
        for (const char* sql :
             {"CREATE TABLE TORRENTS (ID INTEGER PRIMARY KEY, MAGNET TEXT,FILE TEXT,TORRENTFILE "
              "TEXT,HASH TEXT,RD TEXT,SCANNED INTEGER) ",
              "INSERT INTO TORRENTS (MAGNET, HASH, RD) VALUES ('m', 'H', 'R')"}) {
            Statement statement(older, sql);
            ASSERT_TRUE(statement.Execute()) << sql;
        }
    }
    for (int start = 0; start < 2; ++start) {
        Restart();
        EXPECT_EQ(CountRows(g_database,
                            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                            "tbl_name = 'TORRENTS' AND sql LIKE '%(HASH)%'"),
                  1);
        for (const char* sql :
             {"UPDATE TORRENTS SET RD = ? WHERE HASH = ?", "DELETE FROM TORRENTS WHERE HASH = ?"}) {
            Statement plan(g_database, (std::string("EXPLAIN QUERY PLAN ") + sql).c_str());
            Row row;
            ASSERT_TRUE(NextRow(plan, row)) << sql;
            EXPECT_NE(row["detail"].find("USING INDEX"), std::string::npos)
                << sql << ": " << row["detail"];
        }
        Statement select(g_database, "SELECT * FROM TORRENTS");
        Row row;
        ASSERT_TRUE(NextRow(select, row));
        EXPECT_EQ(row["HASH"], "H");
        EXPECT_EQ(row["RD"], "R");
    }
}
