/*
 * Reads the program's SQLite database from outside the program, and fills it before a run.
 * TorrentRows and SettingValue open it read-only and return empty results while the file or table
 * is missing, so tests can poll them before the program has written anything. The Store functions
 * create the database, its folder and the table when they are missing, then insert every row in
 * one transaction. Every connection waits out the running program's locks instead of failing at
 * once.
 */
#include "e2e/support/program_database.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace e2e {

namespace {

// Long enough to outlast any write of the running program.
constexpr int kBusyTimeoutMs = 10000;

// These deleters let unique_ptr close connections and finalize statements on every path, including
// exceptions thrown halfway through.
struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// sqlite3_open_v2 can hand back a handle even when it fails, so the handle is owned before the
// check and is closed when the function throws; a null handle means SQLite could not allocate one.
Connection Open(const std::filesystem::path& database, int flags) {
    sqlite3* connection = nullptr;
    int result = sqlite3_open_v2(database.c_str(), &connection, flags, nullptr);
    Connection owned(connection);
    if (result != SQLITE_OK)
        throw std::runtime_error("cannot open " + database.string() + ": " +
                                 (connection ? sqlite3_errmsg(connection) : "no memory"));
    // Without this, a read that meets the program's write lock would fail with SQLITE_BUSY at once
    // instead of waiting up to 10 seconds.
    sqlite3_busy_timeout(connection, kBusyTimeoutMs);
    return owned;
}

Statement Prepare(const Connection& connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot prepare ") + sql + ": " +
                                 sqlite3_errmsg(connection.get()));
    return Statement(statement);
}

// SQLite allocates the error text, so it is copied into the message and freed before the throw.
void Run(const Connection& connection, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = std::string(sql) + ": " + (error ? error : "failed");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A NULL column reads as an empty string, so a row whose HASH or RD is not yet written shows "".
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The lookup uses a bound name, and the table exists when sqlite_master yields at least one row.
bool HasTable(const Connection& connection, const char* table) {
    Statement lookup = Prepare(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                           "name = ?");
    sqlite3_bind_text(lookup.get(), 1, table, -1, SQLITE_STATIC);
    return sqlite3_step(lookup.get()) == SQLITE_ROW;
}

// Creates the database (and its folder) when missing and the table with `create`, then runs
// `insert` with the texts of each row, all in one transaction.
void InsertRows(const std::filesystem::path& database, const char* create, const char* insert,
                const std::vector<std::vector<std::string>>& rows) {
    // Creating the folder first lets the seeding run before the program has made its own data
    // folder.
    std::filesystem::create_directories(database.parent_path());
    Connection connection = Open(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Run(connection, create);
    Run(connection, "BEGIN");
    // The statement is declared after the connection, so it is finalized before the connection
    // closes.
    Statement statement = Prepare(connection, insert);
    for (const auto& row : rows) {
        // The row's texts go to parameters 1 to n in order, and SQLITE_TRANSIENT makes SQLite copy
        // each one.
        for (std::size_t i = 0; i < row.size(); ++i)
            sqlite3_bind_text(statement.get(), static_cast<int>(i + 1), row[i].c_str(), -1,
                              SQLITE_TRANSIENT);
        // When this throws, the transaction is still open, and closing the connection rolls it
        // back, so no row is stored.
        if (sqlite3_step(statement.get()) != SQLITE_DONE)
            throw std::runtime_error(std::string("cannot run ") + insert + ": " +
                                     sqlite3_errmsg(connection.get()));
        // The reset lets the same prepared insert run for the next row; each bound value stays
        // until the next row overwrites it.
        sqlite3_reset(statement.get());
    }
    Run(connection, "COMMIT");
}

} // namespace

std::vector<TorrentRow> TorrentRows(const std::filesystem::path& database) {
    std::vector<TorrentRow> rows;
    if (!std::filesystem::exists(database))
        return rows;
    Connection connection = Open(database, SQLITE_OPEN_READONLY);
    if (!HasTable(connection, "TORRENTS"))
        return rows;
    Statement select = Prepare(
        connection, "SELECT ID, MAGNET, FILE, TORRENTFILE, HASH, RD FROM TORRENTS ORDER BY ID");
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int64(select.get(), 0), Text(select.get(), 1),
                        Text(select.get(), 2), Text(select.get(), 3), Text(select.get(), 4),
                        Text(select.get(), 5)});
    }
    // The loop also stops on an error code, and only SQLITE_DONE means that every row was read.
    if (step != SQLITE_DONE)
        throw std::runtime_error("cannot read TORRENTS: " +
                                 std::string(sqlite3_errmsg(connection.get())));
    return rows;
}

std::string SettingValue(const std::filesystem::path& database, const std::string& name) {
    if (!std::filesystem::exists(database))
        return {};
    Connection connection = Open(database, SQLITE_OPEN_READONLY);
    if (!HasTable(connection, "SETTINGS"))
        return {};
    // If several rows share the name, only the first one that the step returns is used.
    Statement select = Prepare(connection, "SELECT VALUE FROM SETTINGS WHERE NAME = ?");
    sqlite3_bind_text(select.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(select.get()) == SQLITE_ROW ? Text(select.get(), 0) : std::string();
}

void StoreSettings(const std::filesystem::path& database,
                   const std::map<std::string, std::string>& settings) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& [name, value] : settings)
        rows.push_back({name, value});
    // Each pair becomes a new row; rows already stored under the same name stay where they are.
    InsertRows(database,
               "CREATE TABLE IF NOT EXISTS SETTINGS (ID INTEGER PRIMARY KEY, NAME TEXT,VALUE TEXT)",
               "INSERT INTO SETTINGS (NAME,VALUE) VALUES (?,?)", rows);
}

void StoreMagnets(const std::filesystem::path& database, const std::vector<std::string>& links) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& link : links)
        rows.push_back({link});
    // Only MAGNET is set, and the other columns stay NULL. StoreTorrentFiles uses the same CREATE
    // statement, so the two can run in either order on one database.
    InsertRows(database,
               "CREATE TABLE IF NOT EXISTS TORRENTS (ID INTEGER PRIMARY KEY, MAGNET TEXT,FILE "
               "TEXT,TORRENTFILE TEXT,HASH TEXT,RD TEXT,SCANNED INTEGER)",
               "INSERT INTO TORRENTS (MAGNET) VALUES (?)", rows);
}

void StoreTorrentFiles(const std::filesystem::path& database,
                       const std::vector<std::filesystem::path>& files) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(files.size());
    for (const std::filesystem::path& file : files)
        rows.push_back({file.string()});
    // Only FILE is set, with the path's native string.
    InsertRows(database,
               "CREATE TABLE IF NOT EXISTS TORRENTS (ID INTEGER PRIMARY KEY, MAGNET TEXT,FILE "
               "TEXT,TORRENTFILE TEXT,HASH TEXT,RD TEXT,SCANNED INTEGER)",
               "INSERT INTO TORRENTS (FILE) VALUES (?)", rows);
}

std::vector<std::string> UnservedMagnets(std::size_t count) {
    std::vector<std::string> links;
    links.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char hash[41];
        // Distinct 40-digit hexadecimal info-hashes: the number, spread over the digits.
        std::snprintf(hash, sizeof hash, "%08zx%032zx", i * 2654435761u % 0xffffffffu, i + 1);
        // "%20" is an encoded space, so the display names read "torrent 0", "torrent 1" and so on.
        links.push_back("magnet:?xt=urn:btih:" + std::string(hash) + "&dn=torrent%20" +
                        std::to_string(i));
    }
    return links;
}

} // namespace e2e
