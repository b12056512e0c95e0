// The program's one SQLite database: its location, the connection and statement
// wrappers every part of the core uses, and the start-up of the data store.
#pragma once

#include "win32/owner_thread.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// How long a connection waits for another connection's lock before a statement
// gives up with SQLITE_BUSY.
inline constexpr int kDatabaseBusyTimeoutMs = 5000;

namespace sqlite {

// One open connection. Opened read-write (created when missing), in serialized
// threading mode, with the busy time-out set; a null path opens nothing (db
// stays null). Every connection to the database is made this way.
class sqlite {
  public:
    explicit sqlite(const char* path);
    ~sqlite();
    sqlite(const sqlite&) = delete;
    sqlite& operator=(const sqlite&) = delete;

    ::sqlite3* db = nullptr;
};

} // namespace sqlite

// One prepared statement. Stays empty (stmt null) when the connection is not
// open or preparation fails; an empty statement is never stepped. Belongs to the
// thread that made it: binding and stepping check that they run there.
class Statement {
  public:
    Statement(const sqlite::sqlite& connection, const char* sqlText);
    Statement(const std::shared_ptr<sqlite::sqlite>& connection, const char* sqlText);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds a UTF-8 text to a parameter counted from 1, without copying it: the
    // caller keeps the text alive until the statement has been stepped.
    void BindText(int index, std::string_view text);
    // One step; SQLITE_MISUSE for an empty statement.
    int Step();
    // Makes the statement ready to be bound and stepped again, its texts unbound. Does
    // nothing to an empty statement.
    void Reset();
    // The step that writes: true when it ran to completion (SQLITE_DONE).
    bool Execute() { return Step() == SQLITE_DONE; }
    // The step of an INSERT: the id of the row it made, or nothing when it made none (no
    // connection, a full disk, a lock held past the busy time-out). The id is taken while no
    // other thread can use the connection, so it is never that of another insert.
    std::optional<std::int64_t> Insert();

    ::sqlite3* db = nullptr;
    ::sqlite3_stmt* stmt = nullptr;
    std::string sql;

  private:
    win32::OwnerThread owner_;
};

// Column name -> column text of one result row (NULL reads as "").
using Row = std::map<std::string, std::string>;

// Steps the statement and fills row with the next result row. False when the
// statement is empty (row untouched) or there is no further row.
bool NextRow(Statement& statement, Row& row);

// Data folder: <application-data folder>/Harrowmere, empty when there is no
// application-data folder or the path takes 259 characters or more (the program
// then runs without persistence); database file and default torrent folder
// inside it.
std::u16string DataFolderPath();
inline constexpr char16_t kDatabaseFileName[] = u"Harrowmere.db";
inline constexpr char16_t kTorrentFolderName[] = u"Torrents";
// The default torrent folder: <data folder>/Torrents; empty when there is no data folder.
std::u16string DefaultTorrentFolder();

// Creates the data folder, opens g_database on the database file, creates the
// tables and fills TORRENTDIR with the default torrent folder when it is empty.
// A database that cannot serve the program (UnusableDatabaseReason) is left as it is
// and named in one trace line; the process then runs without persistence, as without
// a data folder (g_database unopened, g_databasePath empty).
// Called once per process before anything else touches the database.
void InitDataStore();
// Creates the tables that do not exist yet and the index of TORRENTS by HASH (g_database).
void CreateSchema();
// Creates the index of TORRENTS by FILE when it does not exist yet (g_database); only in a
// database that can serve the program, which is otherwise left as it is.
void CreateFileIndex();
// Rebuilds the database file in as little room as it needs (g_database).
void CompactDatabase();
// Why the database on `connection` cannot serve the program: it could not be opened, is no
// database or is damaged, or a table lacks a column the program reads or writes. Nothing when
// it can.
std::optional<std::string> UnusableDatabaseReason(const sqlite::sqlite& connection);

// A new connection of its own on g_databasePath (engine thread, scan worker).
std::unique_ptr<sqlite::sqlite> OpenDataStoreConnection();

// The shared connection; released by the shutdown.
extern std::shared_ptr<sqlite::sqlite> g_database;
// Full path of the database file; empty before InitDataStore.
extern std::u16string g_databasePath;
