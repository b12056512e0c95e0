#include "core/settings.h"

#include "core/database.h"

#include "win32/text.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Settings calls share one connection across threads; one at a time keeps a
// write's transaction from taking in another thread's statements and keeps a
// read from seeing a key between its removal and its new row.
std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Replaces the key's row in one transaction: a failure between the removal and
// the insertion leaves the old row in place.
void WriteSetting(std::string_view key, std::string_view value) {
    Statement begin(g_database, "BEGIN IMMEDIATE");
    const bool inTransaction = begin.Execute();

    Statement remove(g_database, "DELETE FROM SETTINGS WHERE NAME = ?");
    remove.BindText(1, key);
    bool written = remove.Execute();
    if (written) {
        Statement insert(g_database, "INSERT INTO SETTINGS (NAME,VALUE) VALUES (?,?)");
        insert.BindText(1, key);
        insert.BindText(2, value);
        written = insert.Execute();
    }
    if (!inTransaction)
        return;
    Statement end(g_database, written ? "COMMIT" : "ROLLBACK");
    if (!end.Execute() && written) {
        Statement rollback(g_database, "ROLLBACK");
        rollback.Step();
    }
}

} // namespace

StringPair Setting(const char* key, const char* value, bool write) {
    const std::string_view keyText = key != nullptr ? key : "";
    std::lock_guard<std::mutex> hold(SettingsMutex());
    if (write)
        WriteSetting(keyText, value != nullptr ? value : "");

    StringPair result;
    Statement select(g_database, "SELECT * FROM SETTINGS WHERE NAME = ?");
    select.BindText(1, keyText);
    Row row;
    if (NextRow(select, row))
        Utf8ToWide(result.w, row["VALUE"].c_str());
    else
        Utf8ToWide(result.w, value);
    return result;
}

int SettingNumber(const char* key, const char* defaultValue) {
    return win32::_wtoi(Setting(key, defaultValue, /*write=*/false).w.c_str());
}

int TcpPortSetting() {
    const int port = SettingNumber(SETTING_TCPPORT);
    return port >= 1 && port <= kHighestTcpPort ? port : 0;
}

void SetTheme(int theme) {
    char text[100];
    std::snprintf(text, sizeof text, "%i", theme);
    ChangeSetting(SETTING_THEME, text);
}
