// The registry: keys and values in per-user and machine-wide hives.
//
// HKEY_CURRENT_USER is the per-user hive, HKEY_LOCAL_MACHINE the machine-wide
// hive (see registry_storage.h for where they live). HKEY_CLASSES_ROOT is the
// classes view: it writes to HKEY_LOCAL_MACHINE\Software\Classes and reads the
// user's Software\Classes first, then the machine's. Writing machine-wide needs
// root; without it the calls fail with ERROR_ACCESS_DENIED.
//
// After every change under Software\Classes of a hive, the desktop's
// associations (desktop entries and the default-application list of that user
// or of the system) are brought in line with the registered URL protocols and
// file types, as the shell of the desktop reads them (desktop_associations.h).
// A change whose desktop files cannot be written is kept in the hive but fails
// with ERROR_ACCESS_DENIED.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

#include <functional>
#include <optional>

namespace win32 {

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using LSTATUS = LONG;
using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u));

constexpr DWORD ERROR_UNSUPPORTED_TYPE = 1630;
// A value is set on a key that has been deleted since it was opened.
constexpr DWORD ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Key options, access rights and creation outcomes.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Type restrictions of RegGetValueW.
constexpr DWORD RRF_RT_REG_NONE = 0x00000001;
constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
constexpr DWORD RRF_RT_REG_EXPAND_SZ = 0x00000004;
constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
constexpr DWORD RRF_RT_REG_MULTI_SZ = 0x00000020;
constexpr DWORD RRF_RT_REG_QWORD = 0x00000040;
constexpr DWORD RRF_RT_ANY = 0x0000FFFF;

// Opens subKey below key (creating it and any missing keys above it). samDesired
// with write rights on the machine-wide hive needs root. result receives the
// key; disposition (may be null) whether it was created or already there.
// ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE or ERROR_INVALID_PARAMETER.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM samDesired, const SECURITY_ATTRIBUTES* securityAttributes,
                        PHKEY result, DWORD* disposition);

// Opens an existing key: ERROR_FILE_NOT_FOUND when it does not exist.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);

// Sets a value of the key (a null or empty name is the default value). For
// REG_SZ the data is UTF-16 with its terminator and size counts bytes.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size);

// Reads a value of key\subKey (subKey may be null), restricted to the types in
// flags (RRF_RT_*). With data null only the size is reported. ERROR_MORE_DATA
// when size is too small (size then holds the size needed), ERROR_FILE_NOT_FOUND,
// ERROR_UNSUPPORTED_TYPE. String data always ends with a terminator.
LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, DWORD* type, PVOID data,
                     DWORD* size);

// Deletes subKey of key with all its values and subkeys. With a null subKey
// deletes every value and subkey of key itself, which stays (empty).
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

// Closes a key opened by RegCreateKeyExW or RegOpenKeyExW.
LSTATUS RegCloseKey(HKEY key);

// The light-theme preference: the DWORD value "AppsUseLightTheme" of
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize.
// When the user's hive holds no such value, RegGetValueW answers it from the
// provider (1 light, 0 dark; nullopt: the desktop states no preference, and
// the value does not exist). The presenter of the desktop installs the
// provider; an empty function removes it.
using LightThemePreferenceProvider = std::function<std::optional<DWORD>()>;
void SetLightThemePreferenceProvider(LightThemePreferenceProvider provider);

} // namespace win32
