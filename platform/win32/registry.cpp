/*
 * Provides the registry calls over the stored hives. Handles are numbers mapped to an OpenKey
 * (root, path, access) in a mutex-guarded table, while the three predefined roots resolve without
 * entries. Each call resolves its handle and turns root and path into hive locations: classes keys
 * are read from the user hive before the machine hive and written to the machine hive. Every write
 * goes through Change, which saves the hive and then re-syncs the desktop associations when
 * Software\Classes was touched. Reads of one theme value fall back to an installed provider.
 */
#include "win32/registry.h"

#include "win32/desktop_associations.h"
#include "win32/registry_storage.h"
#include "win32/text.h"

#include <cstring>
#include <map>
#include <mutex>

namespace win32 {

namespace {

constexpr char kClassesPath[] = "Software\\Classes";
// Any of these bits in a requested access counts as write intent and needs a writable hive.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | 0x00010000 /*DELETE*/ |
                                0x00040000 /*WRITE_DAC*/ | 0x00080000 /*WRITE_OWNER*/;

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

// What a key handle names.
struct OpenKey {
    Root root;
    std::string path; // below the root
    REGSAM access;
};

constexpr char kPersonalizePath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr char kLightThemeValue[] = "AppsUseLightTheme";

// Guards only g_lightThemeProvider; g_keysMutex below guards the handle table and its counter.
std::mutex g_providerMutex;
LightThemePreferenceProvider g_lightThemeProvider;

std::mutex g_keysMutex;
std::map<ULONG_PTR, OpenKey> g_keys;
// Handle numbers start at 0x1000 and step by 0x10, so the first keys get 0x1000, 0x1010 and
// 0x1020; the counter only grows.
ULONG_PTR g_nextKey = 0x1000;

std::optional<OpenKey> Resolve(HKEY key) {
    // The predefined roots need no table entry, carry full access, and have an empty path.
    if (key == HKEY_CLASSES_ROOT)
        return OpenKey{Root::ClassesRoot, "", KEY_ALL_ACCESS};
    if (key == HKEY_CURRENT_USER)
        return OpenKey{Root::CurrentUser, "", KEY_ALL_ACCESS};
    if (key == HKEY_LOCAL_MACHINE)
        return OpenKey{Root::LocalMachine, "", KEY_ALL_ACCESS};
    std::lock_guard lock(g_keysMutex);
    const auto found = g_keys.find(reinterpret_cast<ULONG_PTR>(key));
    if (found == g_keys.end())
        return std::nullopt;
    // A copy is returned, so the caller keeps using it after the lock is released.
    return found->second;
}

HKEY InsertKey(OpenKey key) {
    std::lock_guard lock(g_keysMutex);
    const ULONG_PTR id = g_nextKey;
    g_nextKey += 0x10;
    g_keys.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

// Where changes of a key are written: its hive and its path in the hive.
struct Location {
    RegistryScope scope;
    std::string path;
};

Location WriteLocation(const OpenKey& key) {
    switch (key.root) {
    case Root::CurrentUser:
        return {RegistryScope::User, key.path};
    case Root::LocalMachine:
        return {RegistryScope::Machine, key.path};
    case Root::ClassesRoot:
        break;
    }
    // Classes-root writes go to the machine hive under Software\Classes, so the path "x" is
    // written at Software\Classes\x there.
    return {RegistryScope::Machine, JoinRegistryPath(kClassesPath, key.path)};
}

// Where reads of a key look, in order.
std::vector<Location> ReadLocations(const OpenKey& key) {
    if (key.root != Root::ClassesRoot)
        return {WriteLocation(key)};
    const std::string path = JoinRegistryPath(kClassesPath, key.path);
    return {{RegistryScope::User, path}, {RegistryScope::Machine, path}};
}

// A sub-key name as a path: parts separated by single backslashes, none empty.
std::optional<std::string> SubKeyPath(LPCWSTR subKey) {
    if (subKey == nullptr)
        return std::string();
    const std::string path = Utf16ToUtf8(subKey);
    if (path.empty())
        return path;
    // Null or empty names the key itself; "a\b" passes, while "\a", "a\" and "a\\b" are rejected.
    if (path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string::npos)
        return std::nullopt;
    return path;
}

bool TouchesClasses(const std::string& path) {
    // Tested both ways round, so a change at an ancestor such as Software counts, not only one
    // inside Software\Classes.
    return RegistryPathIsWithin(path, kClassesPath) || RegistryPathIsWithin(kClassesPath, path);
}

// Applies a change to a hive and, when it touched Software\Classes, brings the
// desktop's associations in line.
LSTATUS Change(const Location& where, const std::function<bool(RegistryHive&)>& change) {
    bool changed = false;
    // changed records whether the callback altered anything and is also the callback's answer to
    // ChangeHive.
    const bool saved = ChangeHive(where.scope, [&](RegistryHive& hive) {
        changed = change(hive);
        return changed;
    });
    // When ChangeHive reports failure, the call returns access denied, whatever the cause.
    if (!saved)
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    // The desktop reads its associations from its own files: a change it cannot be told of
    // has not taken effect.
    if (changed && TouchesClasses(where.path) && !SyncDesktopAssociations(where.scope))
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    return ERROR_SUCCESS;
}

std::string ValueName(LPCWSTR name) {
    return name == nullptr ? std::string() : Utf16ToUtf8(name);
}

DWORD TypeFlag(DWORD type) {
    switch (type) {
    case REG_NONE:
        return RRF_RT_REG_NONE;
    case REG_SZ:
        return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ:
        return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY:
        return RRF_RT_REG_BINARY;
    case REG_DWORD:
        return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ:
        return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD:
        return RRF_RT_REG_QWORD;
    // Unknown types map to 0, which no flags accept, so RegGetValueW rejects them with
    // ERROR_UNSUPPORTED_TYPE.
    default:
        return 0;
    }
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The desktop's answer for a value the desktop keeps rather than the hive.
std::optional<RegistryValue> DesktopValue(const OpenKey& key, const std::string& name) {
    // Only the Personalize key of HKEY_CURRENT_USER with the value AppsUseLightTheme qualifies,
    // with both sides of each comparison passed through FoldRegistryName.
    if (key.root != Root::CurrentUser ||
        FoldRegistryName(key.path) != FoldRegistryName(kPersonalizePath) ||
        FoldRegistryName(name) != FoldRegistryName(kLightThemeValue))
        return std::nullopt;
    LightThemePreferenceProvider provider;
    {
        std::lock_guard lock(g_providerMutex);
        // The provider is copied under the lock and called outside it, so a slow provider does not
        // hold the lock.
        provider = g_lightThemeProvider;
    }
    const std::optional<DWORD> light = provider ? provider() : std::nullopt;
    if (!light)
        return std::nullopt;
    RegistryValue value;
    value.type = REG_DWORD;
    // Stored low byte first, as REG_DWORD data is: 1 becomes 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<BYTE>((*light >> shift) & 0xFF));
    return value;
}

// Checks the arguments of a call that opens a key and names the key it opens.
LSTATUS KeyToOpen(HKEY key, LPCWSTR subKey, REGSAM access, PHKEY result, OpenKey& opened) {
    // result is checked first and then cleared, so every later failure leaves the caller's handle
    // null.
    if (result == nullptr)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    const auto parent = Resolve(key);
    if (!parent)
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    const auto relative = SubKeyPath(subKey);
    if (!relative)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    // Access is recorded as requested; the callers test write rights, and RegSetValueExW later
    // checks KEY_SET_VALUE in it.
    opened = OpenKey{parent->root, JoinRegistryPath(parent->path, *relative), access};
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY result, DWORD* disposition) {
    OpenKey opened{};
    if (const LSTATUS status = KeyToOpen(key, subKey, samDesired, result, opened);
        status != ERROR_SUCCESS)
        return status;
    const Location where = WriteLocation(opened);
    // Write rights are tested before anything is created, so a denied call leaves the hive
    // unchanged.
    if ((samDesired & kWriteRights) != 0 && !CanWriteHive(where.scope))
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);

    bool created = false;
    // An existing key skips Change entirely, so created stays false and disposition reports
    // REG_OPENED_EXISTING_KEY.
    if (!LoadHive(where.scope).HasKey(where.path)) {
        const LSTATUS status = Change(where, [&](RegistryHive& hive) {
            created = hive.CreateKey(where.path);
            return created;
        });
        if (status != ERROR_SUCCESS)
            return status;
    }
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = InsertKey(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM samDesired, PHKEY result) {
    OpenKey opened{};
    if (const LSTATUS status = KeyToOpen(key, subKey, samDesired, result, opened);
        status != ERROR_SUCCESS)
        return status;
    bool exists = false;
    for (const Location& where : ReadLocations(opened))
        exists = exists || LoadHive(where.scope).HasKey(where.path);
    if (!exists)
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    // Write rights are judged by the write location, so a classes key found only in the user hive
    // still needs a writable machine hive.
    if ((samDesired & kWriteRights) != 0 && !CanWriteHive(WriteLocation(opened).scope))
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    *result = InsertKey(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                       DWORD size) {
    const auto opened = Resolve(key);
    if (!opened)
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    if (data == nullptr && size != 0)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    // An empty path is a predefined root itself, on which no value is set.
    if ((opened->access & KEY_SET_VALUE) == 0 || opened->path.empty())
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    RegistryValue value;
    value.type = type;
    if (size != 0)
        value.data.assign(data, data + size);
    const std::string name = ValueName(valueName);
    const Location where = WriteLocation(*opened);
    bool deleted = false;
    const LSTATUS status = Change(where, [&](RegistryHive& hive) {
        deleted = !hive.HasKey(where.path);
        if (deleted)
            return false; // the key went after it was opened: nothing is written
        hive.SetValue(where.path, name, std::move(value));
        return true;
    });
    // ERROR_KEY_DELETED replaces success only; a failure from Change is returned as it is.
    return status == ERROR_SUCCESS && deleted ? static_cast<LSTATUS>(ERROR_KEY_DELETED) : status;
}

LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, DWORD* type,
                     PVOID data, DWORD* size) {
    const auto opened = Resolve(key);
    if (!opened)
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    const auto relative = SubKeyPath(subKey);
    // A bad subKey, data without size, or flags that name no type are rejected before any hive is
    // read.
    if (!relative || (data != nullptr && size == nullptr) || (flags & RRF_RT_ANY) == 0)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    OpenKey target{opened->root, JoinRegistryPath(opened->path, *relative), KEY_READ};
    const std::string name = ValueName(valueName);
    std::optional<RegistryValue> value;
    // The first hive holding the value wins, so for classes keys the user's copy hides the
    // machine's.
    for (const Location& where : ReadLocations(target)) {
        value = LoadHive(where.scope).GetValue(where.path, name);
        if (value)
            break;
    }
    // The desktop is asked only when no hive holds the value, so a stored value overrides the
    // provider.
    if (!value)
        value = DesktopValue(target, name);
    if (!value)
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    if ((TypeFlag(value->type) & flags) == 0)
        return static_cast<LSTATUS>(ERROR_UNSUPPORTED_TYPE);
    std::vector<BYTE> bytes = value->data;
    if (IsStringType(value->type)) {
        // String data is padded to whole UTF-16 units and then to a zero unit: bytes 61 00 become
        // 61 00 00 00, while 61 00 00 gains one byte and then already ends in zeros.
        if (bytes.size() % 2 != 0)
            bytes.push_back(0);
        if (bytes.size() < 2 || bytes[bytes.size() - 1] != 0 || bytes[bytes.size() - 2] != 0) {
            bytes.push_back(0);
            bytes.push_back(0);
        }
    }
    if (type != nullptr)
        *type = value->type;
    // With size null the call succeeds after reporting only the type, and no buffer is checked.
    if (size == nullptr)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    // A null data asks only for the size, which counts any terminator added above.
    if (data == nullptr) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    // When the buffer is too small, nothing is copied and size receives the number of bytes
    // needed.
    if (*size < needed) {
        *size = needed;
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
    }
    if (needed != 0)
        std::memcpy(data, bytes.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    const auto opened = Resolve(key);
    if (!opened)
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    const auto relative = SubKeyPath(subKey);
    if (!relative)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    // A null or empty subKey clears the key in place instead of deleting it.
    const bool wholeKey = relative->empty();
    OpenKey target{opened->root, JoinRegistryPath(opened->path, *relative), opened->access};
    const Location where = WriteLocation(target);
    // Existence and write rights are checked on the write location only, so a classes key held
    // only in the user hive is reported as not found.
    if (!LoadHive(where.scope).HasKey(where.path))
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    if (!CanWriteHive(where.scope))
        return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    return Change(where, [&](RegistryHive& hive) {
        // Checked again on the hive being changed, since the check above used a separate load.
        if (!hive.HasKey(where.path))
            return false;
        if (wholeKey)
            hive.ClearKey(where.path);
        else
            hive.DeleteKey(where.path);
        return true;
    });
}

void SetLightThemePreferenceProvider(LightThemePreferenceProvider provider) {
    std::lock_guard lock(g_providerMutex);
    // An empty function stored here leaves DesktopValue with no provider to call.
    g_lightThemeProvider = std::move(provider);
}

LSTATUS RegCloseKey(HKEY key) {
    // Predefined roots have no table entry, so closing them always succeeds.
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    std::lock_guard lock(g_keysMutex);
    // An unknown or already closed handle gives ERROR_INVALID_HANDLE.
    return g_keys.erase(reinterpret_cast<ULONG_PTR>(key)) != 0
               ? static_cast<LSTATUS>(ERROR_SUCCESS)
               : static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
}

} // namespace win32
