// The program's database as the test sees it from outside: the rows of TORRENTS read with the
// SQLite C API, and settings stored before a run the way an earlier run would have left them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct TorrentRow {
    long long id = 0;
    std::string magnet;
    std::string file;
    std::string torrentFile;
    std::string hash;
    std::string resumeData;
};

// Every row of TORRENTS in ID order; empty while the database or the table does not exist.
// Throws when the database cannot be read.
std::vector<TorrentRow> TorrentRows(const std::filesystem::path& database);

// The VALUE of the SETTINGS row named `name`, empty when there is none.
std::string SettingValue(const std::filesystem::path& database, const std::string& name);

// Creates the database (and its folder) when missing and stores each name = value as a row of
// SETTINGS, as the program keeps its settings.
void StoreSettings(const std::filesystem::path& database,
                   const std::map<std::string, std::string>& settings);

// Creates the database (and its folder) when missing and stores each magnet link as a row of
// TORRENTS, as the program keeps a torrent it was given a link to; one transaction.
void StoreMagnets(const std::filesystem::path& database, const std::vector<std::string>& links);

// Creates the database (and its folder) when missing and stores each .torrent path as a row of
// TORRENTS, as the program keeps a torrent it was given a file of; one transaction.
void StoreTorrentFiles(const std::filesystem::path& database,
                       const std::vector<std::filesystem::path>& files);

// `count` magnet links of made-up torrents (distinct info-hashes, names "torrent 0", ...)
// that no peer serves.
std::vector<std::string> UnservedMagnets(std::size_t count);

} // namespace e2e
