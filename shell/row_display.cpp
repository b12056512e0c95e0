/*
 * Turns plain torrent and file values into display text and colours: size texts built on
 * FormatSize, the priority word id, and ARGB colours whose alpha comes from the row's mark. No
 * state is kept, and each result depends only on the arguments.
 */
#include "shell/row_display.h"

namespace {

// libtorrent's torrent states, as the row colours tell them apart.
constexpr std::int32_t kCheckingFiles = 1;
constexpr std::int32_t kDownloadingMetadata = 2;
constexpr std::int32_t kDownloading = 3;
constexpr std::int32_t kFinished = 4;
constexpr std::int32_t kSeeding = 5;

// Marked rows are opaque; unmarked rows get alpha 50 of 255.
constexpr std::uint8_t AlphaOf(bool selected) {
    return selected ? 255 : 50;
}

} // namespace

StringPair FormatSize(std::uint64_t bytes) {
    StringPair text;
    // 1,048,575,999 bytes shifted right by 10 give 1,023,999, and divided by 1024 that prints
    // "1000.0 MB"; one byte more takes the GB branch, where the shift by 20 gives 1000 and the
    // result prints "1.0 GB".
    if (bytes < 1000000u)
        FormatW(text.w, u"%.1f KB", static_cast<double>(bytes) * (1.0 / 1024));
    else if (bytes < 1048576000u)
        FormatW(text.w, u"%.1f MB", static_cast<double>(bytes >> 10) * (1.0 / 1024));
    else
        FormatW(text.w, u"%.1f GB", static_cast<double>(bytes >> 20) * (1.0 / 1024));
    return text;
}

std::u16string TorrentSizeText(std::int64_t total, std::int64_t totalDone) {
    std::u16string text;
    // A total of 0 returns before FormatSize is called, so neither size is formatted.
    if (total == 0)
        return text;
    const StringPair totalText = FormatSize(static_cast<std::uint64_t>(total));
    if (totalDone != total) {
        const StringPair doneText = FormatSize(static_cast<std::uint64_t>(totalDone));
        return FormatW(text, u"%s/%s", doneText.w.c_str(), totalText.w.c_str());
    }
    return FormatW(text, u"%s", totalText.w.c_str());
}

UiStringId PriorityWordId(int priority) {
    switch (priority) {
    case 0:
        return kStringOff;
    case 1:
        return kStringLow;
    case 7:
        return kStringHigh;
    default:
        return kStringEmpty;
    }
}

std::u16string FileProgressText(std::int64_t done, std::int64_t size, const char16_t* word) {
    const StringPair doneText = FormatSize(static_cast<std::uint64_t>(done));
    const StringPair sizeText = FormatSize(static_cast<std::uint64_t>(size));
    std::u16string text;
    return FormatW(text, u"%s/%s %s ", doneText.w.c_str(), sizeText.w.c_str(),
                   word != nullptr ? word : u"");
}

xaml::Color TorrentRowColor(std::int32_t cachedState, bool pausedByUser, bool selected) {
    xaml::Color color{AlphaOf(selected), 0, 0, 0};
    // The state first sets R and G, or R and B; the paused test then adds G and B on top, and for
    // a paused row the downloading, finished and seeding colours are skipped.
    if (cachedState == kCheckingFiles)
        color.R = color.G = 255;
    else if (cachedState == kDownloadingMetadata)
        color.R = color.B = 255;
    if (pausedByUser) {
        color.G = color.B = 255;
    } else if (cachedState == kDownloading) {
        color.B = 255;
    } else if (cachedState == kFinished || cachedState == kSeeding) {
        color.G = 255;
    }
    return color;
}

xaml::Color FileRowColor(int priority, bool incomplete, bool selected) {
    xaml::Color color{AlphaOf(selected), 0, 0, 0};
    // Priority 4, incomplete and unmarked: G is set to 255, then alpha becomes 30, giving A 30, R
    // 0, G 255, B 0.
    switch (priority) {
    case 0:
        color.R = color.G = color.B = 150;
        break;
    case 1:
        color.R = color.G = color.B = 200;
        break;
    case 4:
        color.G = 255;
        break;
    case 7:
        color.R = 255;
        break;
    default:
        break;
    }
    // Set after the priority colour, so it replaces the alpha chosen by AlphaOf.
    if (incomplete)
        color.A = selected ? 235 : 30;
    return color;
}

xaml::Color FolderEntryColor(bool isFolder, bool selected) {
    xaml::Color color{AlphaOf(selected), 0, 0, 0};
    if (isFolder)
        color.G = 210;
    else
        color.B = 210;
    return color;
}
