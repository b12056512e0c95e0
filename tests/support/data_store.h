// A data store of a test's own: the program's database in the data folder of a private desktop
// (PrivateDesktopFolders), opened as the program opens it at its start and let go when the
// object goes, so that the next test starts without one.
#pragma once

#include "support/desktop_folders.h"

#include <filesystem>
#include <string_view>

namespace testsupport {

// Lets go of the data store of this process (the shared connection and its path), as the end
// of a process does.
void CloseDataStore();

class PrivateDataStore : public PrivateDesktopFolders {
  public:
    // Opens the data store (InitDataStore) in the private desktop.
    explicit PrivateDataStore(std::string_view tag = "harrowmere-data");
    ~PrivateDataStore();

    // <data home>/Harrowmere, and the database in it.
    std::filesystem::path DataFolder() const { return DataHome() / "Harrowmere"; }
    std::filesystem::path DatabaseFile() const { return DataFolder() / "Harrowmere.db"; }

    // Ends this process's use of the data store and begins the next process's.
    void Reopen();
};

} // namespace testsupport
