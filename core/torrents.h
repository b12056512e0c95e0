// Adding torrents by magnet link or .torrent file, and removing them by info-hash, on the UI
// thread, keeping the TORRENTS table in step.
#pragma once

#include <libtorrent/torrent_handle.hpp>

#include <string>
#include <vector>

// Adds a magnet link to the session at once. With fromCommandLine the text is a command line
// and the link is its first argument that holds "magnet:", from there to the argument's end
// (nothing happens without one). A link already stored, or one
// that cannot be parsed, adds nothing.
void AddMagnet(const char16_t* text, bool fromCommandLine);

// Stores a .torrent path and queues its addition for the engine thread. With fromHandOver the
// text is another instance's whole command line: it must mention ".torrent", and its first
// argument after the program path is the path. An option (a text starting with "-") or an
// empty text is no path and adds nothing. A relative path is made absolute against this
// process's current folder before it is stored. With notifyRunning, when another instance
// holds the single-instance lock, the path is only stored (that instance's next start loads it).
void AddTorrentFile(const char16_t* text, bool notifyRunning, bool fromHandOver);

// Adds each of these .torrent paths as AddTorrentFile does (without fromHandOver), in order and
// with the same trace lines. Many files cost little more than one each: they are read on
// several threads, and their rows are stored a few hundred to a transaction.
void AddTorrentFiles(const std::vector<std::u16string>& paths, bool notifyRunning);

// A relative path made absolute against this process's current folder, so that a later start,
// or another instance, in another folder still finds the file. An absolute path, and any path
// when the current folder is unknown, stays as it is.
std::u16string MakeAbsolute(const std::u16string& path);

// Removes the torrent with this info-hash text (40 upper-case hex digits), after asking the
// user when it is still downloading; keeps its downloaded files.
void RemoveTorrent(const char* hash);

// What one removal asked and answered.
struct RemovalConfirmation {
    bool confirmed = false; // the user said yes once in this removal
    bool declined = false;  // the user said no: nothing was queued
    bool matched = false;   // a handle of the list carries the hash
};

// Run under the read lock of g_torrentHandles: for each handle with this hash, asks (once, and
// only for a torrent that is neither finished nor seeding) and queues its removal.
void ConfirmAndQueueRemoval(const std::vector<libtorrent::torrent_handle>& handles,
                            const std::string& hash, RemovalConfirmation& state);
