// Where the registry hives and the desktop's association files live, and how
// they are read and replaced.
//
// The per-user hive is $XDG_CONFIG_HOME/harrowmere/registry.hive (default
// ~/.config); the machine-wide hive is /etc/harrowmere/registry.hive, writable
// only by root. Files are replaced atomically (a temporary file renamed over
// the old one); a change of a hive runs under an exclusive lock on a file beside
// it, so processes that change the same hive take turns.
#pragma once

#include "win32/registry_hive.h"

#include <sys/types.h>

#include <functional>
#include <string>

namespace win32 {

enum class RegistryScope { User, Machine };

// Folders from the environment: $XDG_CONFIG_HOME and $XDG_DATA_HOME, or
// ~/.config and ~/.local/share (HOME, else the user database).
std::string UserConfigFolder();
std::string UserDataFolder();

// The prefix of every machine-wide location ("" normally). Tests point it at
// a temporary folder; "" restores the real locations.
std::string SystemRoot();
void SetSystemRootForTesting(std::string root);

std::string RegistryHivePath(RegistryScope scope);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);
// Replaces (or creates) a file with the content, atomically, with the mode.
bool WriteFileAtomically(const std::string& path, const std::string& content, mode_t mode);
// The folder a path lies in ("/" for a path directly below the root).
std::string ContainingFolder(const std::string& path);
// Creates a folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path, mode_t mode);

// The hive as stored; empty when there is none yet.
RegistryHive LoadHive(RegistryScope scope);
// Whether this process may change the hive (its folder exists or can be made,
// and is writable).
bool CanWriteHive(RegistryScope scope);
// Loads the hive under the hive's lock, lets change edit it and saves it when
// change returns true. False when the hive cannot be locked or saved.
bool ChangeHive(RegistryScope scope, const std::function<bool(RegistryHive&)>& change);

} // namespace win32
