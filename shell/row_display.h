// The display rules of the list rows, as plain functions of plain values: the size texts, the
// file row's progress text and priority word, and the row colours. The view models read the
// values from libtorrent or the file system and hand them here.
#pragma once

#include "core/text.h"
#include "core/ui_string_ids.h"
#include "xaml/shapes.h"

#include <cstdint>
#include <string>

// A byte count as "%.1f KB" below 1,000,000 bytes, "%.1f MB" below 1,048,576,000 bytes, else
// "%.1f GB". The thresholds look decimal while the divisors are powers of 1024, and the MB and
// GB values are cut to whole KiB / MiB before the division: 999,999 bytes read 976.6 KB and
// 1,000,000 bytes read 1.0 MB. The text is in `w`; `u8` stays empty.
StringPair FormatSize(std::uint64_t bytes);

// A torrent row's size text: empty while the total is 0 (no metadata yet), "<done>/<total>"
// while they differ, else the total alone.
std::u16string TorrentSizeText(std::int64_t total, std::int64_t totalDone);

// The UI text id of a file priority's word: "Off" for 0, "Low" for 1, "High" for 7, and the
// empty text for every other priority, the default 4 included.
UiStringId PriorityWordId(int priority);

// A file row's second text: "<done>/<size> <word> ", so an empty word leaves two spaces.
std::u16string FileProgressText(std::int64_t done, std::int64_t size, const char16_t* word);

// The colour of a torrent row from the state cached by its last change check (not the live
// state), whether the user paused it, and its mark: yellow while checking files, magenta while
// downloading metadata, blue while downloading, green when finished or seeding, black
// otherwise; a row the user paused is cyan, or white while checking or downloading metadata.
// A torrent that libtorrent's queue holds back (paused, but auto-managed) is not paused by the
// user: it shows the colour of the state it waits in. Alpha is 255 for a marked row, else 50.
xaml::Color TorrentRowColor(std::int32_t cachedState, bool pausedByUser, bool selected);

// The colour of a file row from its priority: grey for 0, light grey for 1, green for 4, red
// for 7, black otherwise. Alpha is 255 marked / 50 not, or 235 / 30 while the file is
// incomplete.
xaml::Color FileRowColor(int priority, bool incomplete, bool selected);

// The colour of a torrent folder entry: green for a folder, blue for a file; alpha 255 marked,
// else 50.
xaml::Color FolderEntryColor(bool isFolder, bool selected);
