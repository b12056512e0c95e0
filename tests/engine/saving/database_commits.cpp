/*
 * Gives the saving tests outside views of the database: the file's commit counter read straight
 * from its header, SQLite triggers that log each update of HASH or RD into a side table, and a
 * marker key added to or looked for in stored resume data, which is decoded to a bencoded entry
 * and, when marked, encoded back to stored text.
 */
#include "database_commits.h"

#include "core/alerts.h"
#include "core/database.h"
#include "core/engine.h"
#include "engine/support/engine_harness.h"

#include <libtorrent/bdecode.hpp>
#include <libtorrent/bencode.hpp>
#include <libtorrent/entry.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace enginetest {

namespace lt = libtorrent;

namespace {

constexpr char kMarkKey[] = "harrowmere test mark";

lt::entry Decoded(const std::string& stored) {
    std::vector<char> bytes = ResumeDataBytes(stored);
    return lt::entry(lt::bdecode(bytes));
}

} // namespace

std::uint32_t CommittedTransactions() {
    // Bytes 24-27 of the header, big-endian (the file is kept with a rollback journal, where
    // every commit writes them).
    std::ifstream file(Narrow(g_databasePath), std::ios::binary);
    // A file shorter than 28 bytes fails the read and throws.
    unsigned char header[28] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        throw std::runtime_error("no database header");
    // For example header bytes 24-27 of 00 00 01 02 give 258.
    return (std::uint32_t{header[24]} << 24) | (std::uint32_t{header[25]} << 16) |
           (std::uint32_t{header[26]} << 8) | std::uint32_t{header[27]};
}

void NoteColumnUpdates() {
    ExecuteSql("CREATE TABLE COLUMN_UPDATES (NAME TEXT)");
    // SQLite triggers fire once per row, so an UPDATE touching three rows logs three entries.
    ExecuteSql("CREATE TRIGGER NOTE_HASH AFTER UPDATE OF HASH ON TORRENTS BEGIN "
               "INSERT INTO COLUMN_UPDATES VALUES ('HASH'); END");
    ExecuteSql("CREATE TRIGGER NOTE_RD AFTER UPDATE OF RD ON TORRENTS BEGIN "
               "INSERT INTO COLUMN_UPDATES VALUES ('RD'); END");
}

int ColumnUpdates(const std::string& column) {
    Statement count(g_database, "SELECT COUNT(*) AS N FROM COLUMN_UPDATES WHERE NAME = ?");
    count.BindText(1, column);
    Row row;
    // -1 marks that no row was read, apart from a real count of 0.
    return NextRow(count, row) ? std::stoi(row["N"]) : -1;
}

std::string MarkedResumeData(const std::string& stored) {
    lt::entry resume = Decoded(stored);
    resume[kMarkKey] = 1;
    std::vector<char> bytes;
    lt::bencode(std::back_inserter(bytes), resume);
    return ResumeDataText(bytes);
}

bool IsMarked(const std::string& stored) {
    // An empty RD means nothing is stored, so it is taken as unmarked without decoding.
    if (stored.empty())
        return false;
    const lt::entry resume = Decoded(stored);
    return resume.find_key(kMarkKey) != nullptr;
}

} // namespace enginetest
