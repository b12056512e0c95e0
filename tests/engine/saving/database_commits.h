// What the saving tests observe of the database file from outside the engine: how many write
// transactions were committed to it, which columns of TORRENTS were updated (also with the
// value they held), and resume data marked so that a rewrite shows.
#pragma once

#include <cstdint>
#include <string>

namespace enginetest {

// The file change counter of the database file (g_databasePath): SQLite adds one for every
// write transaction committed to the file.
std::uint32_t CommittedTransactions();

// From now on every update of HASH or RD in TORRENTS, by any connection, is noted in the file.
void NoteColumnUpdates();
// How many updates of `column` ("HASH" or "RD") were noted.
int ColumnUpdates(const std::string& column);

// The same stored resume data with one key more, which libtorrent reads past and never writes:
// a row that still holds it was not written since.
std::string MarkedResumeData(const std::string& stored);
bool IsMarked(const std::string& stored);

} // namespace enginetest
