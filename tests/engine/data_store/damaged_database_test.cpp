// A database file that the program cannot use (garbage, cut short, a table without a column
// the program names, a folder in its place) is named once on standard error and left as it
// is; the program runs on without persistence through its real start, add, remove and settings
// paths, the engine's writes included, as it does without a data folder.
#include "core/database.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "support/data_store.h"
#include "win32/dialog_script.h"

#include <gtest/gtest.h>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace lt = libtorrent;
using namespace enginetest;

// Runs SQL on the file with a connection of the test's own.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A database as a start of the program leaves it, holding one stored torrent and settings.
void WriteProgramDatabase(const fs::path& file) {
    RunSql(file, "CREATE TABLE TORRENTS (ID INTEGER PRIMARY KEY, MAGNET TEXT,FILE TEXT,"
                 "TORRENTFILE TEXT,HASH TEXT,RD TEXT,SCANNED INTEGER);"
                 "CREATE TABLE SETTINGS (ID INTEGER PRIMARY KEY, NAME TEXT,VALUE TEXT);"
                 "CREATE INDEX TORRENTS_HASH ON TORRENTS (HASH);"
                 "INSERT INTO SETTINGS (NAME, VALUE) VALUES ('TCPPORT', '6999');"
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100)"
                 " INSERT INTO TORRENTS (FILE, HASH, RD) SELECT '/gone/' || x || '.torrent',"
                 " hex(randomblob(20)), hex(randomblob(3000)) FROM n;");
}

std::string FileBytes(const fs::path& file) {
    if (!fs::is_regular_file(file))
        return "(not a file)";
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Damage {
    const char* name;
    void (*make)(const fs::path& database);
};

const Damage kDamages[] = {
    {"garbage",
     [](const fs::path& database) {
         std::mt19937 random(7);
         std::ofstream out(database, std::ios::binary);
         for (int i = 0; i < 8192; ++i)
             out.put(static_cast<char>(random()));
     }},
    {"truncated",
     [](const fs::path& database) {
         WriteProgramDatabase(database);
         fs::resize_file(database, fs::file_size(database) / 2);
     }},
    {"torrents_without_hash",
     [](const fs::path& database) {
         WriteProgramDatabase(database);
         RunSql(database, "DROP INDEX TORRENTS_HASH; ALTER TABLE TORRENTS DROP COLUMN HASH;");
     }},
    {"torrents_without_resume_data",
     [](const fs::path& database) {
         WriteProgramDatabase(database);
         RunSql(database, "ALTER TABLE TORRENTS DROP COLUMN RD;");
     }},
    {"settings_without_value",
     [](const fs::path& database) {
         WriteProgramDatabase(database);
         RunSql(database, "ALTER TABLE SETTINGS DROP COLUMN VALUE;");
     }},
    {"folder", [](const fs::path& database) { fs::create_directory(database); }},
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedDatabase : public ::testing::TestWithParam<Damage> {};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST_P(DamagedDatabase, IsNamedOnceAndTheProgramRunsWithoutPersistence) {
    EngineEnvironment environment;
    const fs::path database = environment.DatabaseFile();
    testsupport::CloseDataStore();
    fs::remove(database);
    GetParam().make(database);
    const std::string before = FileBytes(database);

    ::testing::internal::CaptureStderr();
    InitDataStore();
    const std::vector<std::string> start = Lines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].rfind("Harrowmere dropped the database " + database.string() + ": ", 0), 0u)
        << start[0];
    ASSERT_TRUE(g_database);
    EXPECT_EQ(g_database->db, nullptr);

    // Settings read their defaults; a write is lost.
    EXPECT_EQ(Setting(SETTING_TCPPORT, "7008", /*write=*/false).w, u"7008");
    Setting(SETTING_TCPPORT, "6881", /*write=*/true);
    EXPECT_EQ(Setting(SETTING_TCPPORT, "7008", /*write=*/false).w, u"7008");
    StoreSetting(SETTING_LANG, "9");

    StartSession();
    rt::com_ptr<TestMainWindow> window = TestMainWindow::Create();
    StartEngine(window.as<IMainWindow>());
    ASSERT_TRUE(WaitUntilEngineCycles());

    auto content = fixtures::WritePayload(environment.Sub("src"), "linked", {{"f.bin", 30000}});
    fixtures::MadeTorrent linked =
        fixtures::MakeTorrent(content, environment.Path() / "linked.torrent");
    content = fixtures::WritePayload(environment.Sub("src"), "filed", {{"f.bin", 30000}});
    fixtures::MadeTorrent filed =
        fixtures::MakeTorrent(content, environment.Path() / "filed.torrent");
    const std::string link = lt::make_magnet_uri(lt::torrent_info(linked.torrentFile.string()));
    // The link is added for this run, and the user is told that it will not be kept.
    ::testing::internal::CaptureStderr();
    AddMagnet(Wide(link).c_str(), /*fromCommandLine=*/false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Harrowmere dropped keeping the magnet link " + link +
                  ": there is no usable database; it is added for this run only\n");
    AddTorrentFile(Wide(filed.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    ASSERT_TRUE(PumpUntil([] { return HandleCount() == 2; }));
    // The add alerts have been handled and their writes given up.
    ASSERT_TRUE(WaitUntilEngineCycles());
    ASSERT_TRUE(WaitUntilEngineCycles());

    auto dialogs = std::make_shared<win32::ScriptedDialogBackend>();
    win32::ScopedDialogBackend scoped{dialogs};
    dialogs->AnswerMessageBox(win32::IDYES);
    dialogs->AnswerMessageBox(win32::IDYES);
    RemoveTorrent(linked.infoHashHex.c_str());
    RemoveTorrent(filed.infoHashHex.c_str());
    EXPECT_TRUE(PumpUntil([&] {
        return !FindTorrent(linked.infoHashHex).is_valid() &&
               !FindTorrent(filed.infoHashHex).is_valid();
    }));
    EXPECT_TRUE(StopEngine());

    // Left as it was found.
    EXPECT_EQ(FileBytes(database), before);
    EXPECT_EQ(fs::is_directory(database), std::string(GetParam().name) == "folder");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedDatabase, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& instance) {
                             return std::string(instance.param.name);
                         });

} // namespace
