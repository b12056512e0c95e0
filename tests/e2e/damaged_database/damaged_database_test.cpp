// The real program given a magnet link while its database file is one it cannot use: it names
// the file and the link it cannot keep, adds the link for the run, and ends normally when asked
// to, leaving the file as it was.
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramHome;
using e2e::ProgramRun;
using testsupport::WaitUntil;

const std::string kLink = "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567&dn=kept";

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void AddsTheLinkAndEndsNormally(ProgramHome& home) {
    const std::string before = FileBytes(home.Database());
    ProgramRun program({kLink}, home);
    const std::string kept = "Harrowmere dropped keeping the magnet link " + kLink +
                             ": there is no usable database; it is added for this run only";
    ASSERT_TRUE(WaitUntil([&] { return program.Output().find(kept) != std::string::npos; }))
        << program.Output();
    EXPECT_NE(
        program.Output().find("Harrowmere dropped the database " + home.Database().string() + ": "),
        std::string::npos)
        << program.Output();
    EXPECT_TRUE(program.Running()) << program.Output();
    // A normal end runs the engine's last save of the added torrent.
    program.Stop();
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
    EXPECT_EQ(FileBytes(home.Database()), before);
}

TEST(DamagedDatabase, GarbageFile) {
    ProgramHome home;
    fs::create_directories(home.DataFolder());
    std::ofstream(home.Database(), std::ios::binary) << std::string(4096, '\x5a');
    AddsTheLinkAndEndsNormally(home);
}

TEST(DamagedDatabase, TorrentsTableWithoutItsHashColumn) {
    ProgramHome home;
    fs::create_directories(home.DataFolder());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(home.Database().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE TORRENTS (ID INTEGER PRIMARY KEY, MAGNET TEXT,FILE TEXT,"
                           "TORRENTFILE TEXT,RD TEXT,SCANNED INTEGER);"
                           "CREATE TABLE SETTINGS (ID INTEGER PRIMARY KEY, NAME TEXT,VALUE TEXT);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    AddsTheLinkAndEndsNormally(home);
}

} // namespace
