// The settings store: text settings kept as rows of the SETTINGS table, and the
// one table of every key with its default and what applies a change of it.
#pragma once

#include "core/text.h"

#include <span>
#include <string>

// The keys, as stored in the NAME column.
inline constexpr char SETTING_UPNPNAT[] = "UPNPNAT";
inline constexpr char SETTING_TCPPORT[] = "TCPPORT";
inline constexpr char SETTING_TORRENTDIR[] = "TORRENTDIR";
inline constexpr char SETTING_DOWNLOADLIMIT[] = "DOWNLOADLIMIT";
inline constexpr char SETTING_UPLOADLIMIT[] = "UPLOADLIMIT";
inline constexpr char SETTING_HASHTODELETE[] = "HASHTODELETE";
inline constexpr char SETTING_THEME[] = "THEME";
inline constexpr char SETTING_LANG[] = "LANG";

// What applies a change of a setting while the program runs.
enum class SettingEffect {
    // Read again wherever it is used next.
    None,
    // Read only when the session is made: the change counts from the next start.
    NextStart,
    // The UPnP mapping is released and made again for the new value, also for
    // an unchanged one (UI thread).
    PortMapping,
    // The UI texts read LANG again; the window reads all its texts again.
    Language,
    // The window's content takes the theme at once; the application's theme
    // and the title bar follow at the next start.
    Theme,
};

// One row of the table: the key, the default a read returns when the key has
// no row (null: worked out at each read, see SettingDefault) and what applies
// a change of it.
struct SettingRow {
    const char* key;
    const char* defaultValue;
    SettingEffect effect;
};

// The table, one row per key.
std::span<const SettingRow> SettingRows();

// The default of a key: its row's default; LANG's is the decimal primary
// language id of the user's UI language. Empty for a key without a row.
std::string SettingDefault(const char* key);

// What applies a change of the key; None for a key without a row.
SettingEffect SettingEffectOf(const char* key);

// The key's value, or its default when it has no row (or the store cannot be
// read). In `w` (UTF-16); `u8` is empty.
StringPair ReadSetting(const char* key);

// Writes the key (UTF-8 value) and applies the core's part of its effect once:
// the port mapping is made again, or the UI texts forget the cached language.
// The window's part is the shell's. Returns the value as read back.
StringPair ChangeSetting(const char* key, const char* value);

// Reads (write false) or writes (write true) one setting on g_database.
// Read: value is the default returned when the key has no row. Write: value
// (UTF-8) replaces the key's row, atomically. Returns the setting's value as
// read back, in `w` (UTF-16); `u8` is empty. Applies no effect.
StringPair Setting(const char* key, const char* value, bool write);

// A numeric setting: its leading decimal number after optional blanks and a
// sign, 0 when there is none, held at the 32-bit limits. The first form reads
// the key's default from the table, the second takes the one given.
int SettingNumber(const char* key);
int SettingNumber(const char* key, const char* defaultValue);

// The highest TCP port a socket can have.
inline constexpr int kHighestTcpPort = 65535;

// The TCPPORT setting as a listening port: its number when that is a TCP port
// (1 to 65535), otherwise 0, as for a value that is not a number at all.
int TcpPortSetting();

// Stores the theme number as THEME (0 follow the desktop, 1 light, 2 dark).
void SetTheme(int theme);
