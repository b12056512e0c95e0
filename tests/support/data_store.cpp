/*
 * Opens the data store through InitDataStore when the object is made, and on destruction or Reopen
 * resets the shared g_database and clears g_databasePath.
 */
#include "support/data_store.h"

#include "core/database.h"

namespace testsupport {

void CloseDataStore() {
    g_database.reset();
    g_databasePath.clear();
}

PrivateDataStore::PrivateDataStore(std::string_view tag) : PrivateDesktopFolders(tag) {
    InitDataStore();
}

PrivateDataStore::~PrivateDataStore() {
    CloseDataStore();
}

void PrivateDataStore::Reopen() {
    CloseDataStore();
    InitDataStore();
}

} // namespace testsupport
