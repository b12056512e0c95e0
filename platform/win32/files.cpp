/*
 * Maps the Windows file calls onto POSIX descriptors. CreateFileW opens a descriptor, wraps it in
 * a File and stores it in the handle table; the other calls look that File up by handle and work
 * on its descriptor. CreateFileMappingW turns a File into a FileMapping with its own copy of the
 * descriptor and a fixed size. MapViewOfFile maps ranges of that mapping with mmap and records
 * each view's length in a process-wide table, which UnmapViewOfFile needs because munmap takes a
 * length. The path calls work on the UTF-8 form of the path and share PathError to tell a missing
 * file from a missing folder.
 */
#include "win32/files.h"

#include "win32/file_descriptor.h"
#include "win32/immortal.h"
#include "win32/kernel_object.h"
#include "win32/text.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// View offsets must be multiples of this; it is also a multiple of the usual page sizes, which
// mmap requires of its offset.
constexpr std::uint64_t kViewAlignment = 65536;

// An open file: its descriptor and whether GENERIC_READ was asked for. The flag is kept apart from
// the open mode because access with neither bit still opens O_RDONLY, yet ReadFile and
// CreateFileMappingW must refuse such a handle.
class File : public detail::KernelObject {
  public:
    File(int fd, bool readable) : fd_(fd), readable_(readable) {}
    int Descriptor() const { return fd_.get(); }
    bool Readable() const { return readable_; }

  private:
    detail::FileDescriptor fd_;
    bool readable_;
};

// Keeps its own descriptor, so that closing the file handle leaves it usable.
class FileMapping : public detail::KernelObject {
  public:
    // size is the mapping's length as fixed at creation, never more than the file's size at that
    // moment; views are checked against it, not against the file's current size.
    FileMapping(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int Descriptor() const { return fd_.get(); }
    std::uint64_t Size() const { return size_; }

  private:
    detail::FileDescriptor fd_;
    std::uint64_t size_;
};

// The length of every mapped view, by address.
struct ViewTable {
    // Guards views, since views are added and removed from any thread.
    std::mutex lock;
    // The key is the address mmap returned; the value is the length passed to it, which munmap
    // needs again.
    std::map<const void*, std::size_t> views;
};

// Immortal, so views can still be unmapped while static objects are being destroyed at exit.
ViewTable& Views() {
    return detail::Immortal<ViewTable>();
}

// The error of a failed operation on path: a missing file, or a missing or
// unusable folder on the way to it.
DWORD PathError(int error, const std::string& path) {
    if (error == ENOTDIR)
        return ERROR_PATH_NOT_FOUND;
    // For ENOENT the folder part is checked: "a/b/c.txt" checks "a/b/", "c.txt" checks ".", and
    // "/x" checks "/". If that folder is missing or is not a folder, the fault lies on the way to
    // the file, not in the file.
    if (error == ENOENT) {
        const std::size_t slash = path.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        struct stat info {};
        if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return ERROR_PATH_NOT_FOUND;
    }
    return ErrorFromErrno(error);
}

// A null path becomes empty, which every caller reports as ERROR_PATH_NOT_FOUND.
std::string NativePath(LPCWSTR path) {
    return path == nullptr ? std::string() : Utf16ToUtf8(path);
}

// Sets valid to false only for an unknown disposition; the flags returned in that case are not
// used.
int OpenFlags(DWORD access, DWORD disposition, bool& valid) {
    valid = true;
    int flags = O_CLOEXEC;
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW:
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
        return flags;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        return flags | O_TRUNC;
    default:
        valid = false;
        return flags;
    }
}

} // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    bool valid = false;
    const int flags = OpenFlags(desiredAccess, creationDisposition, valid);
    const std::string native = NativePath(path);
    // Arguments are checked before the path, so a bad disposition is reported as
    // ERROR_INVALID_PARAMETER even for a null path. TRUNCATE_EXISTING also needs GENERIC_WRITE.
    if (!valid || (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK lets a FIFO or device open at once instead of waiting. Once the open has
    // succeeded it is cleared again, so that reads block as usual.
    const int fd = ::open(native.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int error = errno;
        // A folder opened for writing fails here with EISDIR and becomes ERROR_ACCESS_DENIED; a
        // folder opened for reading succeeds and is caught by the fstat below.
        SetLastError(error == EEXIST   ? ERROR_FILE_EXISTS
                     : error == EISDIR ? ERROR_ACCESS_DENIED
                                       : PathError(error, native));
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<File>(fd, (desiredAccess & GENERIC_READ) != 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED); // a folder is not opened as a file
        return INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SetLastError(ERROR_SUCCESS);
    // Only at this point does the File enter the handle table, so a failed open never yields a
    // handle.
    return detail::InsertHandle(std::move(file));
}

DWORD GetFileType(HANDLE handle) {
    const auto file = detail::LookupHandleAs<File>(handle);
    struct stat info {};
    if (!file || ::fstat(file->Descriptor(), &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    // The handle is valid past this point, so even FILE_TYPE_UNKNOWN for a block device or another
    // kind comes with ERROR_SUCCESS.
    SetLastError(ERROR_SUCCESS);
    if (S_ISREG(info.st_mode))
        return FILE_TYPE_DISK;
    if (S_ISCHR(info.st_mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytes, DWORD* read, LPOVERLAPPED overlapped) {
    // *read is zeroed first, so every failure path leaves 0 there.
    if (read != nullptr)
        *read = 0;
    const auto file = detail::LookupHandleAs<File>(handle);
    if (!file || !file->Readable()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A null buffer is accepted only with a count of 0.
    if (overlapped != nullptr || (buffer == nullptr && bytes > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ssize_t got = 0;
    // read is retried when a signal interrupts it before any data arrives; a short read is
    // returned as it is, not repeated.
    do {
        got = ::read(file->Descriptor(), buffer, bytes);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    if (read != nullptr)
        *read = static_cast<DWORD>(got);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
    const auto file = detail::LookupHandleAs<File>(handle);
    struct stat info {};
    // A null size is reported as ERROR_INVALID_HANDLE, the same as a bad handle.
    if (!file || size == nullptr || ::fstat(file->Descriptor(), &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size->QuadPart = info.st_size;
    return TRUE;
}

HANDLE CreateFileMappingW(HANDLE handle, LPSECURITY_ATTRIBUTES, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name) {
    const auto file = detail::LookupHandleAs<File>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // SEC_COMMIT is masked off, and what is left must be exactly PAGE_READONLY; any named mapping
    // is refused.
    if ((protect & ~SEC_COMMIT) != PAGE_READONLY || name != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!file->Readable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(file->Descriptor(), &info) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    // The two halves form one 64-bit size: high 1 and low 0x10 give 0x100000010.
    std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    // Zero asks for the whole file, so only an empty file is left to fail below.
    if (size == 0)
        size = fileSize;
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID); // an empty file cannot be mapped
        return nullptr;
    }
    if (size > fileSize) {
        SetLastError(ERROR_ACCESS_DENIED); // a read-only mapping cannot grow the file
        return nullptr;
    }
    // F_DUPFD_CLOEXEC duplicates the descriptor and sets close-on-exec in one step, so no exec can
    // fall between the two.
    const int fd = ::fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return detail::InsertHandle(std::make_shared<FileMapping>(fd, size));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes) {
    const auto mapping = detail::LookupHandleAs<FileMapping>(handle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    // The offset must fall inside the mapping and only FILE_MAP_READ is accepted; when both checks
    // fail, the wrong access is the error reported.
    if (desiredAccess != FILE_MAP_READ || offset >= mapping->Size()) {
        SetLastError(desiredAccess != FILE_MAP_READ ? ERROR_ACCESS_DENIED
                                                    : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (offset % kViewAlignment != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // Example: for a mapping of 200000 bytes and offset 131072 (2 × 65536), bytes 0 gives 68928;
    // bytes 70000 runs past the end and fails with ERROR_ACCESS_DENIED.
    const std::uint64_t length = bytes == 0 ? mapping->Size() - offset : bytes;
    if (length > mapping->Size() - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // A shared, read-only mapping stays mapped on its own once made, which is why the view
    // outlives both handles.
    void* view = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED,
                        mapping->Descriptor(), static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    // The view is recorded only after mmap succeeds, and under the lock, so UnmapViewOfFile can
    // find it as soon as it is returned.
    ViewTable& views = Views();
    std::lock_guard guard(views.lock);
    views.views[view] = static_cast<std::size_t>(length);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
    ViewTable& views = Views();
    std::lock_guard guard(views.lock);
    // Only the exact address MapViewOfFile returned is found; an address inside a view fails with
    // ERROR_INVALID_ADDRESS.
    const auto found = views.views.find(view);
    if (found == views.views.end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    ::munmap(const_cast<void*>(found->first), found->second);
    // The lock is held from lookup through erase, so no other thread can see the entry between the
    // unmapping and its removal.
    views.views.erase(found);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    const std::string native = NativePath(path);
    struct stat info {};
    // stat follows links, so a link reports its target, and a dangling link fails the same way a
    // missing file does.
    if (native.empty() || ::stat(native.c_str(), &info) != 0) {
        SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : PathError(errno, native));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // access checks the real user's write permission: a writable file gives FILE_ATTRIBUTE_NORMAL
    // and any other file FILE_ATTRIBUTE_READONLY.
    return ::access(native.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL DeleteFileW(LPCWSTR path) {
    const std::string native = NativePath(path);
    if (native.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat info {};
    // lstat does not follow links, so a link to a folder is not refused here and unlink removes
    // the link itself. A real folder is refused with ERROR_ACCESS_DENIED before unlink is tried.
    if (::lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(native.c_str()) != 0) {
        SetLastError(PathError(errno, native));
        return FALSE;
    }
    return TRUE;
}

} // namespace win32
