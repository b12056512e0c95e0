// A private data folder for one test: XDG_DATA_HOME points into a fresh
// temporary folder, and the shared connection is released afterwards.
#pragma once

#include "core/database.h"

#include "fixtures/torrent/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataHome = temp.path() / "xdg-data";
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }

    void TearDown() override {
        g_database.reset();
        g_databasePath.clear();
    }

    std::filesystem::path DataFolder() const { return dataHome / "Harrowmere"; }
    std::filesystem::path DatabaseFile() const { return DataFolder() / "Harrowmere.db"; }

    // Ends one process's use of the data store and begins the next one's.
    void Restart() {
        g_database.reset();
        g_databasePath.clear();
        InitDataStore();
    }

    fixtures::TempDir temp{"harrowmere-data"};
    std::filesystem::path dataHome;
};
