#include "shell/torrent_file_item.h"

#include "shell/row_support.h"

#include "core/text.h"
#include "core/torrent_record.h"
#include "core/ui_strings.h"
#include "win32/files.h"
#include "win32/sync.h"
#include "win32/text.h"

#include <libtorrent/torrent_info.hpp>

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace {

namespace lt = libtorrent;

// Whether a folder entry counts as a folder: its attributes say so, or they cannot be read
// (INVALID_FILE_ATTRIBUTES has the folder bit too).
bool ReadsAsFolder(const rt::hstring& path) {
    return (win32::GetFileAttributesW(path.c_str()) & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file index of a row's idx when it names one of the torrent's files (idx compared
// unsigned), or nothing.
std::optional<lt::file_index_t> FileIndexIn(const lt::file_storage& files, std::int64_t idx) {
    if (static_cast<std::uint64_t>(idx) >= static_cast<std::uint64_t>(files.num_files()))
        return std::nullopt;
    return lt::file_index_t(static_cast<int>(idx));
}

// The index libtorrent is asked for a file's priority: idx itself, or for an idx that no file
// index can hold (negative, or beyond 32 bits), the last index, which is past every file.
lt::file_index_t PriorityIndex(std::int64_t idx) {
    constexpr std::int64_t last = std::numeric_limits<std::int32_t>::max();
    return lt::file_index_t(static_cast<int>(idx >= 0 && idx <= last ? idx : last));
}

// A priority that no file has: the row colour of a file row whose torrent has gone.
constexpr int kNoPriority = -1;

// The done bytes of a file in a file_progress result; 0 when the result does not reach it
// (the metadata arrived between the two calls).
std::int64_t DoneOf(const std::vector<std::int64_t>& progress, lt::file_index_t index) {
    const auto at = static_cast<std::size_t>(static_cast<int>(index));
    return at < progress.size() ? progress[at] : 0;
}

} // namespace

std::u16string TorrentFilePath(const lt::file_storage& files, lt::file_index_t index) {
    std::u16string path;
    Utf8ToWide(path, files.file_path(index).c_str());
    return path;
}

std::uint64_t FolderSize(std::u16string_view folder) {
    std::uint64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(win32::Utf16ToUtf8(folder)))) {
        // The entry's own type, links not followed: a link is neither counted nor walked, so a
        // link that loops costs nothing.
        if (entry.is_symlink())
            continue;
        if (entry.is_regular_file())
            total += entry.file_size();
    }
    return total;
}

void TorrentFileItem::Refresh() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    rt::raise_property_changed(propertyChanged_, get_strong().as<rt::IInspectable>(), u"");
}

std::int64_t TorrentFileItem::handle() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return HandleAddress(handle_);
}

void TorrentFileItem::handle(std::int64_t address) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    AssignHandleFrom(handle_, address);
}

rt::hstring TorrentFileItem::Name1() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (IsFolderEntry()) {
        const std::u16string_view path = Path_;
        const std::size_t slash = path.rfind(u'/');
        return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    }
    rt::hstring name; // empty once the torrent has left the session
    UseWhileInSession(handle_, [&] { name = FileName1(); });
    return name;
}

rt::hstring TorrentFileItem::FileName1() const {
    if (const std::shared_ptr<const lt::torrent_info> info = handle_.torrent_file()) {
        if (const auto index = FileIndexIn(info->files(), idx_))
            return TorrentFilePath(info->files(), *index);
    }
    return UiString(kStringFile);
}

rt::hstring TorrentFileItem::Name2() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (IsFolderEntry())
        return FolderEntryName2();
    rt::hstring text; // empty once the torrent has left the session
    UseWhileInSession(handle_, [&] { text = FileName2(); });
    return text;
}

rt::hstring TorrentFileItem::FolderEntryName2() const {
    if (ReadsAsFolder(Path_)) {
        try {
            return FormatSize(FolderSize(Path_)).w;
        } catch (const std::system_error&) {
            return {}; // the walk failed: missing, a link loop, or a folder that cannot be read
        }
    }
    const win32::HANDLE file =
        win32::CreateFileW(Path_.c_str(), win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                           win32::OPEN_EXISTING, 0, nullptr);
    if (file == win32::INVALID_HANDLE_VALUE)
        return {};
    win32::LARGE_INTEGER size{};
    if (!win32::GetFileSizeEx(file, &size))
        size.QuadPart = 0;
    win32::CloseHandle(file);
    return FormatSize(static_cast<std::uint64_t>(size.QuadPart)).w;
}

rt::hstring TorrentFileItem::FileName2() {
    const std::shared_ptr<const lt::torrent_info> info = handle_.torrent_file();
    const std::vector<std::int64_t> progress = handle_.file_progress();
    if (!info)
        return {};
    const auto index = FileIndexIn(info->files(), idx_);
    if (!index)
        return {};
    const std::int64_t size = info->files().file_size(*index);
    const std::int64_t done = DoneOf(progress, *index);
    const int priority = static_cast<std::uint8_t>(handle_.file_priority(*index));
    prev_download_ = done;
    return FileProgressText(done, size, UiString(PriorityWordId(priority)));
}

void TorrentFileItem::Update(bool onlyIfChanged) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (!onlyIfChanged)
        Refresh();
}

bool TorrentFileItem::Sel() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const FileSelection* entry = FileEntry();
    return entry != nullptr && entry->selected;
}

void TorrentFileItem::Sel(bool value) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (FileSelection* entry = FileEntry())
        entry->selected = value;
}

rt::com_ptr<xaml::Brush> TorrentFileItem::ColorX() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const bool selected = Sel();
    if (IsFolderEntry())
        return MakeRowBrush(FolderEntryColor(ReadsAsFolder(Path_), selected));
    // Once the torrent has left the session: no priority (black), complete.
    int priority = kNoPriority;
    bool incomplete = false;
    UseWhileInSession(handle_, [&] {
        priority = static_cast<std::uint8_t>(handle_.file_priority(PriorityIndex(idx_)));
        if (const std::shared_ptr<const lt::torrent_info> info = handle_.torrent_file()) {
            const std::vector<std::int64_t> progress = handle_.file_progress();
            if (const auto index = FileIndexIn(info->files(), idx_))
                incomplete = info->files().file_size(*index) > DoneOf(progress, *index);
        }
    });
    return MakeRowBrush(FileRowColor(priority, incomplete, selected));
}

std::int32_t TorrentFileItem::ApplySelection(const rt::com_ptr<rt::IInspectable>& sender,
                                             const rt::com_ptr<xaml::RoutedEventArgs>&) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const rt::com_ptr<xaml::IUIElement> root = RowRootElement(sender);
    if (const FileSelection* entry = FileEntry())
        SelectableRoot(root)->IsSelected(entry->selected);
    return 0;
}

FileSelection* TorrentFileItem::FileEntry() {
    TorrentUserData* record = GetTorrentUserData(handle_);
    if (record == nullptr)
        return nullptr;
    const auto found = record->files.find(idx_);
    return found == record->files.end() ? nullptr : &found->second;
}

rt::event_token TorrentFileItem::PropertyChanged(const rt::PropertyChangedEventHandler& handler) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return propertyChanged_.add(handler);
}

void TorrentFileItem::PropertyChanged(rt::event_token token) noexcept {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    propertyChanged_.remove(token);
}
