#include "core/database.h"

#include "core/drop_trace.h"
#include "core/settings.h"
#include "core/text.h"

#include "win32/folders.h"

#include <chrono>
#include <thread>
#include <vector>

std::shared_ptr<sqlite::sqlite> g_database;
std::u16string g_databasePath;

namespace {

// Called by SQLite while another connection holds the lock a statement needs:
// retries every millisecond until the busy time-out has passed since the first
// refusal. Short, even retries give a waiting write its turn between the other
// connection's transactions, where a growing back-off can miss every gap.
int WaitWhileBusy(void*, int attempts) {
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point busySince;
    const Clock::time_point now = Clock::now();
    if (attempts == 0)
        busySince = now;
    else if (now - busySince >= std::chrono::milliseconds(kDatabaseBusyTimeoutMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Stands in for a connection that was never made.
const sqlite::sqlite& ClosedConnection() {
    static const sqlite::sqlite closed(nullptr);
    return closed;
}

} // namespace

namespace sqlite {

sqlite::sqlite(const char* path) {
    if (path == nullptr)
        return;
    // Serialized mode (full mutex) lets the shared connection serve two threads;
    // the busy time-out makes connections that meet wait for each other instead
    // of dropping the write.
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path, &db, kFlags, nullptr) != SQLITE_OK && db != nullptr) {
        sqlite3_close(db);
        db = nullptr;
        return;
    }
    if (db != nullptr)
        sqlite3_busy_handler(db, WaitWhileBusy, nullptr);
}

sqlite::~sqlite() {
    if (db != nullptr) {
        sqlite3_close(db);
        db = nullptr;
    }
}

} // namespace sqlite

Statement::Statement(const sqlite::sqlite& connection, const char* sqlText) {
    if (connection.db == nullptr || sqlText == nullptr)
        return;
    db = connection.db;
    sql = sqlText;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK && stmt != nullptr) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
}

Statement::Statement(const std::shared_ptr<sqlite::sqlite>& connection, const char* sqlText)
    : Statement(connection ? *connection : ClosedConnection(), sqlText) {}

Statement::~Statement() {
    sqlite3_finalize(stmt);
    stmt = nullptr;
}

void Statement::BindText(int index, std::string_view text) {
    HARROWMERE_CHECK_THREAD(owner_.HasThreadAccess());
    if (stmt != nullptr)
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

int Statement::Step() {
    HARROWMERE_CHECK_THREAD(owner_.HasThreadAccess());
    return stmt != nullptr ? sqlite3_step(stmt) : SQLITE_MISUSE;
}

void Statement::Reset() {
    HARROWMERE_CHECK_THREAD(owner_.HasThreadAccess());
    if (stmt == nullptr)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

std::optional<std::int64_t> Statement::Insert() {
    HARROWMERE_CHECK_THREAD(owner_.HasThreadAccess());
    if (stmt == nullptr)
        return std::nullopt;
    // The connection's own mutex (serialized mode) keeps every other thread's statement out
    // between the step and the read of the new row's id.
    sqlite3_mutex* connectionMutex = sqlite3_db_mutex(db);
    sqlite3_mutex_enter(connectionMutex);
    std::optional<std::int64_t> rowId;
    if (sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) > 0)
        rowId = sqlite3_last_insert_rowid(db);
    sqlite3_mutex_leave(connectionMutex);
    return rowId;
}

bool NextRow(Statement& statement, Row& row) {
    if (statement.stmt == nullptr)
        return false;
    row.clear();
    if (statement.Step() != SQLITE_ROW)
        return false;
    const int columns = sqlite3_column_count(statement.stmt);
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(statement.stmt, i);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.stmt, i));
        row[name != nullptr ? name : ""] = text != nullptr ? text : "";
    }
    return true;
}

std::u16string DataFolderPath() {
    std::vector<char16_t> appData(win32::MAX_PATH, u'\0');
    if (win32::SHGetFolderPathW(nullptr, win32::CSIDL_APPDATA, nullptr, win32::SHGFP_TYPE_DEFAULT,
                                appData.data()) != win32::S_OK)
        return {};
    std::u16string folder = std::u16string(appData.data()) + u"/Harrowmere";
    // The data folder is built in the shell's path buffer; a path that takes it
    // whole leaves no room for the file names inside, so there is no data folder.
    if (folder.size() >= win32::MAX_PATH - 1)
        return {};
    return folder;
}

std::u16string DefaultTorrentFolder() {
    const std::u16string folder = DataFolderPath();
    return folder.empty() ? folder : folder + u"/" + kTorrentFolderName;
}

void CreateSchema() {
    Statement foreignKeys(g_database, "PRAGMA foreign_keys = TRUE");
    foreignKeys.Step();
    Statement torrents(g_database,
                       "CREATE TABLE IF NOT EXISTS TORRENTS (ID INTEGER PRIMARY KEY, MAGNET "
                       "TEXT,FILE TEXT,TORRENTFILE TEXT,HASH TEXT,RD TEXT,SCANNED INTEGER) ");
    torrents.Step();
    Statement settings(
        g_database,
        "CREATE TABLE IF NOT EXISTS SETTINGS (ID INTEGER PRIMARY KEY, NAME TEXT,VALUE TEXT) ");
    settings.Step();
    // Rows are updated and deleted by HASH: the engine stores the resume data of thousands of
    // torrents that way. Made in files that predate it too; it changes no row.
    Statement hashIndex(g_database, "CREATE INDEX IF NOT EXISTS TORRENTS_HASH ON TORRENTS (HASH)");
    hashIndex.Step();
}

void CreateFileIndex() {
    // Rows are looked up by FILE before a .torrent file is stored: thousands of files given at
    // once would otherwise each read the whole table. Made in files that predate it too; it
    // changes no row.
    Statement fileIndex(g_database, "CREATE INDEX IF NOT EXISTS TORRENTS_FILE ON TORRENTS (FILE)");
    fileIndex.Step();
}

void CompactDatabase() {
    Statement vacuum(g_database, "VACUUM");
    vacuum.Step();
}

std::optional<std::string> UnusableDatabaseReason(const sqlite::sqlite& connection) {
    if (connection.db == nullptr)
        return "it cannot be opened";
    // Every column that some statement of the program names; reading a row also reads the
    // tables' first pages.
    for (const char* probe : {"SELECT ID, MAGNET, FILE, HASH, RD, SCANNED FROM TORRENTS LIMIT 1",
                              "SELECT NAME, VALUE FROM SETTINGS LIMIT 1"}) {
        Statement statement(connection, probe);
        if (statement.stmt == nullptr)
            return sqlite3_errmsg(connection.db);
        const int result = statement.Step();
        // Another connection's lock held past the busy time-out says nothing about the file.
        if (result != SQLITE_ROW && result != SQLITE_DONE && result != SQLITE_BUSY &&
            result != SQLITE_LOCKED)
            return sqlite3_errmsg(connection.db);
    }
    return std::nullopt;
}

void InitDataStore() {
    const std::u16string folder = DataFolderPath();
    if (folder.empty()) {
        // No application-data folder: run on without persistence.
        g_databasePath.clear();
        g_database = std::make_shared<sqlite::sqlite>(nullptr);
        return;
    }
    win32::SHCreateDirectory(nullptr, folder.c_str());

    g_databasePath = folder + u"/" + kDatabaseFileName;
    StringPair path{g_databasePath, {}};
    g_database = std::make_shared<sqlite::sqlite>(ToUtf8(path).c_str());

    CreateSchema();
    if (std::optional<std::string> reason = UnusableDatabaseReason(*g_database)) {
        // Left as it is for whoever wants to look at it or mend it; this process neither
        // reads nor writes it, nor does any of its threads.
        TraceDropped("the database " + ToUtf8(path), *reason + "; nothing is kept between runs");
        g_database = std::make_shared<sqlite::sqlite>(nullptr);
        g_databasePath.clear();
    } else {
        CreateFileIndex();
        CompactDatabase();
    }

    if (ReadSetting(SETTING_TORRENTDIR).w.empty()) {
        StringPair torrents{DefaultTorrentFolder(), {}};
        win32::SHCreateDirectory(nullptr, torrents.w.c_str());
        ChangeSetting(SETTING_TORRENTDIR, ToUtf8(torrents).c_str());
    }
}

std::unique_ptr<sqlite::sqlite> OpenDataStoreConnection() {
    if (g_databasePath.empty())
        return std::make_unique<sqlite::sqlite>(nullptr);
    StringPair path{g_databasePath, {}};
    return std::make_unique<sqlite::sqlite>(ToUtf8(path).c_str());
}
