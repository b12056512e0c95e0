// The engine thread: restores the stored torrents, then runs queued requests, handles
// libtorrent's alerts, asks for status updates and saves resume data until the quit flag is set.
#pragma once

#include "core/alerts.h"
#include "core/database.h"
#include "core/main_window_interface.h"
#include "core/resume_digest.h"

#include <libtorrent/torrent_handle.hpp>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// Milliseconds between two resume-data saves (30 seconds). Tests shorten it; nothing else
// changes it.
extern std::atomic<std::uint32_t> g_resumeDataIntervalMs;

// Milliseconds of the pause of a cycle that ran no request, between its alerts and its status
// request (250). Tests lengthen it; nothing else changes it.
extern std::atomic<std::uint32_t> g_cyclePauseMs;

// What the engine thread has done in its current run, for diagnostics and tests: the cycles
// it began, those in which queued requests ran, and the number of the last of those (the first
// cycle is number 1). Reset when the thread starts.
struct EngineCycleCounts {
    std::atomic<std::uint64_t> cycles{0};
    std::atomic<std::uint64_t> requestCycles{0};
    std::atomic<std::uint64_t> lastRequestCycle{0};
};
extern EngineCycleCounts g_engineCycles;

// The thread function; `window` receives the engine's notifications and is held until the
// thread ends. Once the quit flag is set it stores the resume data of every checked torrent
// that changed since its last save, transfer totals included (waiting a few seconds at most),
// then sets g_engineEnded.
void EngineThread(MainWindowRef window);

// Adds one stored torrent (a row of TORRENTS) to the session asynchronously: from its resume
// data when it has some (with the .torrent file's metadata when the resume data carries none
// and FILE is set), else from its magnet link, else from its .torrent file. Returns what the
// row's resume data holds (nothing when it has none). Throws when the row's source cannot be
// read; a row that names nothing is skipped, with a trace line.
std::optional<StoredResume> AddStoredTorrent(const Row& row);

// Asks every valid torrent of the list for resume data that includes its metadata, so that a
// torrent added by magnet link keeps its name and files across restarts; the answers are due
// in `context`. A torrent that libtorrent has not checked yet is not asked: it would answer
// with no pieces, and its row keeps what it holds until the check is done. A torrent whose stored
// resume data is still current (nothing that it restores changed since its last save) answers that
// it did not change, and nothing is written.
void SaveAllResumeData(const std::vector<libtorrent::torrent_handle>& handles,
                       AlertContext& context);

// Replaces the list with the session's torrents.
void ReloadHandleList(std::vector<libtorrent::torrent_handle>& handles);

// The bytes of resume data stored as ResumeDataText gives it; throws when the text is not
// base64.
std::vector<char> ResumeDataBytes(const std::string& text);
