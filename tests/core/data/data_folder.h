// Tests of the data store's start: a private desktop whose XDG_DATA_HOME names a folder not
// made yet, so a test sees what the start creates (a test may point it elsewhere); the data
// store is let go after each test.
#pragma once

#include "core/database.h"

#include "support/data_store.h"
#include "support/desktop_folders.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

class DataFolderTest : public ::testing::Test {
  protected:
    void TearDown() override { testsupport::CloseDataStore(); }

    std::filesystem::path DataFolder() const { return dataHome / "Harrowmere"; }
    std::filesystem::path DatabaseFile() const { return DataFolder() / "Harrowmere.db"; }

    // Ends one process's use of the data store and begins the next one's.
    void Restart() {
        testsupport::CloseDataStore();
        InitDataStore();
    }

    testsupport::PrivateDesktopFolders desktop{"harrowmere-data"};
    std::filesystem::path dataHome = desktop.Path() / "xdg-data";
    testsupport::ScopedEnvironment dataHomeVariable{"XDG_DATA_HOME", dataHome.string()};
};
