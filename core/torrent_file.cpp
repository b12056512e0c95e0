/*
 * Loads a .torrent file into libtorrent's torrent information. The UTF-8 path is converted to
 * UTF-16 and opened read-only, then checked to be a disk file. It is read in 64 KiB chunks up to
 * libtorrent's buffer limit before libtorrent parses the bytes. Every failure before parsing is
 * thrown as a std::system_error.
 */
#include "core/torrent_file.h"

#include "core/text.h"
#include "win32/files.h"
#include "win32/sync.h"

#include <system_error>
#include <vector>

namespace {

namespace lt = libtorrent;

// Closes a file handle when it goes out of scope.
struct FileCloser {
    explicit FileCloser(win32::HANDLE file) : handle(file) {}
    ~FileCloser() { win32::CloseHandle(handle); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    win32::HANDLE handle;
};

[[noreturn]] void Fail(std::errc error) {
    throw std::system_error(std::make_error_code(error));
}

// The whole content of a regular file of at most `limit` bytes.
std::vector<char> ReadRegularFile(const std::string& path, std::size_t limit) {
    std::u16string widePath;
    Utf8ToWide(widePath, path.c_str());
    win32::HANDLE handle =
        win32::CreateFileW(widePath.c_str(), win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                           win32::OPEN_EXISTING, 0, nullptr);
    if (handle == win32::INVALID_HANDLE_VALUE)
        Fail(std::errc::no_such_file_or_directory);
    FileCloser file(handle);
    // Pipes and character devices are refused before any read.
    if (win32::GetFileType(file.handle) != win32::FILE_TYPE_DISK)
        Fail(std::errc::invalid_argument);
    std::vector<char> bytes;
    char chunk[65536];
    for (;;) {
        win32::DWORD read = 0;
        if (!win32::ReadFile(file.handle, chunk, sizeof chunk, &read, nullptr))
            Fail(std::errc::io_error);
        // A zero-byte read marks end of file, so an empty file yields no bytes.
        if (read == 0)
            return bytes;
        // Checked before appending: with a 10,000,000 limit and 9,990,000 bytes held, a full
        // 65,536-byte chunk fails instead of growing the buffer.
        if (bytes.size() + read > limit)
            Fail(std::errc::file_too_large);
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
}

} // namespace

std::shared_ptr<lt::torrent_info> LoadTorrentFile(const std::string& path) {
    const lt::load_torrent_limits limits;
    std::vector<char> bytes =
        ReadRegularFile(path, static_cast<std::size_t>(limits.max_buffer_size));
    return std::make_shared<lt::torrent_info>(bytes, limits, lt::from_span);
}
