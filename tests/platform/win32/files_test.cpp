/*
 * Tests the file layer on real files in a sandbox folder. It covers opening for reading, sizes,
 * read-only mappings and views, sequential reads, file kinds, create dispositions, attributes and
 * deletion. Most failure cases clear the last error first, so the code checked afterwards comes
 * from the call under test.
 */
#include "support/sandbox_folder.h"
#include "support/text.h"
#include "win32/files.h"
#include "win32/sync.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace win32;
using testsupport::WidePath;

namespace {

// Opens an existing file read-only with read sharing. On failure it returns INVALID_HANDLE_VALUE
// rather than null, which the tests compare against.
HANDLE OpenForReading(const std::u16string& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

} // namespace

TEST(Files, MapsAFileForReadingTheWayTheScannerDoes) {
    testsupport::SandboxFolder temp;
    // The non-ASCII file name checks that wide paths reach the file system intact.
    const std::string content = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$" + std::string(70000, 'z');
    const auto path = WidePath(temp.Write("sample \u00e9.bin", content));

    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(content.size()));

    // A maximum size of 0,0 maps the whole file.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY | SEC_COMMIT, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // Offset 0 and length 0 give a view from the start to the end of the mapping.
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);

    // The view outlives the handles, as on Windows.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(std::memcmp(view, content.data(), content.size()), 0);

    EXPECT_TRUE(UnmapViewOfFile(view));
    // Unmapping the same address a second time fails, and so does unmapping null.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(nullptr));
}

TEST(Files, ViewsAtAnOffsetAndOfAPart) {
    testsupport::SandboxFolder temp;
    std::string content(200000, 'a');
    content[65536] = 'B';
    const auto path = WidePath(temp.Write("big", content));
    HANDLE file = OpenForReading(path);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);

    const auto* part =
        static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 10));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part[0], 'B');
    EXPECT_TRUE(UnmapViewOfFile(part));

    SetLastError(0);
    // Offset 100 is refused with ERROR_MAPPED_ALIGNMENT, while offset 65536 was accepted above. A
    // length beyond the 200000-byte file also fails.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 100, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 300000), nullptr);
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST(Files, EmptyFileOpensButCannotBeMapped) {
    testsupport::SandboxFolder temp;
    const auto path = WidePath(temp.Write("empty", ""));
    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    // Presetting 99 shows that GetFileSizeEx really writes the zero.
    size.QuadPart = 99;
    EXPECT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 0);
    SetLastError(0);
    // Mapping an empty file yields a null handle with ERROR_FILE_INVALID. Mapping a view of that
    // null handle, or closing it, then fails as well.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY | SEC_COMMIT, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_FALSE(CloseHandle(nullptr)); // what a guard does with a failed mapping
    EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, OpenFailures) {
    testsupport::SandboxFolder temp;
    // A missing last part gives FILE_NOT_FOUND, while a missing parent, or a file used as a
    // parent, gives PATH_NOT_FOUND. A folder gives ACCESS_DENIED, and the empty path gives
    // PATH_NOT_FOUND.
    const std::vector<std::pair<std::u16string, DWORD>> cases = {
        {WidePath(temp.Path() / "missing"), ERROR_FILE_NOT_FOUND},
        {WidePath(temp.Path() / "missing" / "below"), ERROR_PATH_NOT_FOUND},
        {WidePath(temp.Write("file", "x") / "below"), ERROR_PATH_NOT_FOUND},
        {WidePath(temp.Path()), ERROR_ACCESS_DENIED}, // a folder
        {u"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(Utf16ToUtf8(path));
        SetLastError(0);
        EXPECT_EQ(OpenForReading(path), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), error);
    }
}

TEST(Files, KindAndReadsOfOpenedFiles) {
    testsupport::SandboxFolder temp;
    HANDLE file = OpenForReading(WidePath(temp.Write("plain", "0123456789")));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(file), FILE_TYPE_DISK);
    char buffer[8] = {};
    DWORD read = 99;
    // Reads advance the position. The first call returns six bytes, the second returns the four
    // left although eight were asked, and the third succeeds with zero at the end.
    ASSERT_TRUE(ReadFile(file, buffer, 6, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "012345");
    ASSERT_TRUE(ReadFile(file, buffer, 8, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "6789");
    ASSERT_TRUE(ReadFile(file, buffer, 8, &read, nullptr));
    EXPECT_EQ(read, 0u); // the end
    CloseHandle(file);

    // A FIFO with no writer opens at once and says what it is.
    const auto fifo = temp.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    HANDLE pipe = OpenForReading(WidePath(fifo));
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(pipe), FILE_TYPE_PIPE);
    CloseHandle(pipe);
    // /dev/null is a character device, so together with the FIFO the disk, pipe and char kinds are
    // each covered.
    HANDLE device = OpenForReading(u"/dev/null");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(device), FILE_TYPE_CHAR);
    CloseHandle(device);

    SetLastError(0);
    // A null handle gives FILE_TYPE_UNKNOWN and ERROR_INVALID_HANDLE, and ReadFile on null fails
    // with the same error.
    EXPECT_EQ(GetFileType(nullptr), FILE_TYPE_UNKNOWN);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(nullptr, buffer, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Files, CreatesAndWritesWithDispositions) {
    testsupport::SandboxFolder temp;
    const auto path = WidePath(temp.Path() / "made");
    // CREATE_NEW succeeds only when the path is absent, so the repeat fails with
    // ERROR_FILE_EXISTS. OPEN_ALWAYS then opens the existing file.
    HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    SetLastError(0);
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_NE(opened, INVALID_HANDLE_VALUE);
    CloseHandle(opened);
}

TEST(Files, AttributesOfFoldersFilesAndMissingPaths) {
    testsupport::SandboxFolder temp;
    const auto file = WidePath(temp.Write("file.torrent", "d4:infoe"));
    // The folder must report exactly FILE_ATTRIBUTE_DIRECTORY, while the file only needs that bit
    // clear; its other bits are not pinned.
    EXPECT_EQ(GetFileAttributesW(WidePath(temp.Path()).c_str()), FILE_ATTRIBUTE_DIRECTORY);
    const DWORD fileAttributes = GetFileAttributesW(file.c_str());
    EXPECT_NE(fileAttributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(fileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    SetLastError(0);
    const DWORD missing = GetFileAttributesW(WidePath(temp.Path() / "nothing").c_str());
    EXPECT_EQ(missing, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing entry reads as having the folder bit, which callers rely on.
    EXPECT_EQ(missing & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    // A null path also gives INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, DeleteRemovesFilesOnly) {
    testsupport::SandboxFolder temp;
    const auto file = WidePath(temp.Write("doomed", "x"));
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "doomed"));
    SetLastError(0);
    // Deleting the same path again fails with ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(DeleteFileW(file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    SetLastError(0);
    // A folder is refused with ERROR_ACCESS_DENIED and is left in place.
    EXPECT_FALSE(DeleteFileW(WidePath(temp.Path()).c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path()));
}
