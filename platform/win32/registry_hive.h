// One registry hive in memory: keys by path, each with its named values, and
// the hive's text form.
//
// Key paths are UTF-8, their parts joined by '\'; names of keys and values
// compare without regard to ASCII case and keep the case they were created with.
// The default value of a key has the empty name.
#pragma once

#include "win32/types.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data; // as stored by RegSetValueExW (REG_SZ: UTF-16LE with its NUL)
};

class RegistryHive {
  public:
    // Whether the key exists (the empty path is the hive's root and always exists).
    bool HasKey(std::string_view path) const;
    // Creates the key and every missing key above it; true when something was added.
    bool CreateKey(std::string_view path);
    // Removes every value and every subkey of the key; the key itself stays.
    void ClearKey(std::string_view path);
    // Removes the key with its values and subkeys; false when it did not exist.
    bool DeleteKey(std::string_view path);

    // Sets a value of an existing key (creating the key when needed).
    void SetValue(std::string_view path, std::string_view name, RegistryValue value);
    std::optional<RegistryValue> GetValue(std::string_view path, std::string_view name) const;
    // A REG_SZ or REG_EXPAND_SZ value as UTF-8 text without its terminator.
    std::optional<std::string> GetString(std::string_view path, std::string_view name) const;
    // The names of the direct subkeys of a key, as created.
    std::vector<std::string> SubkeyNames(std::string_view path) const;

    std::string Serialize() const;
    // Reads a hive's text form; lines it does not understand are skipped.
    static RegistryHive Parse(std::string_view text);

    bool operator==(const RegistryHive& other) const;

  private:
    struct NamedValue {
        std::string name;
        RegistryValue value;
    };
    struct Key {
        std::string path;
        std::map<std::string, NamedValue> values; // by folded name
    };

    std::map<std::string, Key> keys_; // by folded path; the root is implicit
};

// Case folding of key and value names (ASCII letters).
std::string FoldRegistryName(std::string_view name);
// Joins two key paths with '\' (either may be empty).
std::string JoinRegistryPath(std::string_view parent, std::string_view child);
// Whether path equals prefix or lies below it (names compared folded).
bool RegistryPathIsWithin(std::string_view path, std::string_view prefix);

} // namespace win32
