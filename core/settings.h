// The settings store: text settings kept as rows of the SETTINGS table.
#pragma once

#include "core/text.h"

// Keys and the defaults their readers pass. LANG's readers pass the decimal
// primary language id of the user's UI language.
inline constexpr char SETTING_UPNPNAT[] = "UPNPNAT";
inline constexpr char DEFAULT_UPNPNAT[] = "1";
inline constexpr char SETTING_TCPPORT[] = "TCPPORT";
inline constexpr char DEFAULT_TCPPORT[] = "7008";
inline constexpr char SETTING_TORRENTDIR[] = "TORRENTDIR";
inline constexpr char DEFAULT_TORRENTDIR[] = "";
inline constexpr char SETTING_DOWNLOADLIMIT[] = "DOWNLOADLIMIT";
inline constexpr char DEFAULT_DOWNLOADLIMIT[] = "0";
inline constexpr char SETTING_UPLOADLIMIT[] = "UPLOADLIMIT";
inline constexpr char DEFAULT_UPLOADLIMIT[] = "0";
inline constexpr char SETTING_HASHTODELETE[] = "HASHTODELETE";
inline constexpr char DEFAULT_HASHTODELETE[] = "";
inline constexpr char SETTING_THEME[] = "THEME";
inline constexpr char DEFAULT_THEME[] = "0";
inline constexpr char SETTING_LANG[] = "LANG";

// Reads (write false) or writes (write true) one setting on g_database.
// Read: value is the default returned when the key has no row. Write: value
// (UTF-8) replaces the key's row, atomically. Returns the setting's value as
// read back, in `w` (UTF-16); `u8` is empty.
StringPair Setting(const char* key, const char* value, bool write);

// A numeric setting: its leading decimal number after optional blanks and a
// sign, 0 when there is none, held at the 32-bit limits.
int SettingNumber(const char* key, const char* defaultValue);

// The highest TCP port a socket can have.
inline constexpr int kHighestTcpPort = 65535;

// The TCPPORT setting as a listening port: its number when that is a TCP port
// (1 to 65535), otherwise 0, as for a value that is not a number at all.
int TcpPortSetting();

// Stores the theme number as THEME (0 follow the desktop, 1 light, 2 dark).
void SetTheme(int theme);
