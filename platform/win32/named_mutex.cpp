#include "win32/named_mutex.h"

#include "win32/errors.h"
#include "win32/file_descriptor.h"
#include "win32/file_lock_listing.h"
#include "win32/immortal.h"
#include "win32/mutex_object.h"
#include "win32/text.h"
#include "win32/time.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32::detail {

namespace {

constexpr std::u16string_view kGlobalPrefix = u"Global\\";
constexpr std::u16string_view kLocalPrefix = u"Local\\";
constexpr std::size_t kMaxFileName = 255;

// A folder every user may create files in, where no user may remove another's
// files (world-writable with the sticky bit), and which is not a symbolic link.
bool IsSharedStickyFolder(const char* path) {
    struct stat info {};
    if (::lstat(path, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
}

const char* LockFolder() {
    static const char* const folder = [] {
        for (const char* candidate : {"/run/lock", "/tmp"}) {
            if (IsSharedStickyFolder(candidate))
                return candidate;
        }
        return "/tmp";
    }();
    return folder;
}

// Opens the lock file without following links, creating it (readable by all,
// so that other users can lock it too) when create is set. Sets errno and
// returns -1 on failure.
int OpenLockFile(const std::string& path, bool create) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            struct stat info {};
            if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                ::close(fd);
                errno = EACCES;
                return -1;
            }
            return fd;
        }
        if (errno != ENOENT || !create)
            return -1;
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::fchmod(fd, 0644); // whatever the umask, others must be able to open it
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Someone else created it meanwhile: open theirs.
    }
    errno = EAGAIN;
    return -1;
}

class NamedMutex : public Mutex {
  public:
    NamedMutex(std::string key, int fd) : key_(std::move(key)), fd_(fd) {}
    ~NamedMutex() override;

    const std::string& Key() const { return key_; }
    int Descriptor() const { return fd_.get(); }
    bool HoldsName() const { return holds_; }

    // Takes the name's file lock without waiting; true when this process holds it.
    bool TryHoldName() {
        if (holds_)
            return true;
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0)
            holds_ = true;
        return holds_;
    }

    bool IsAvailableTo(DWORD thread) override {
        return Mutex::IsAvailableTo(thread) && TryHoldName();
    }
    bool ChangesOutsideProcess() const override { return !holds_; }

  private:
    std::string key_;
    FileDescriptor fd_; // closing it lets the name go
    std::atomic<bool> holds_ = false;
};

// This process's named mutexes by lock file name, so that every handle to one
// name in this process names the same mutex.
struct NameTable {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<NamedMutex>> mutexes;
};

NameTable& Names() {
    return Immortal<NameTable>();
}

NamedMutex::~NamedMutex() {
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    const auto found = names.mutexes.find(key_);
    if (found != names.mutexes.end() && found->second.expired())
        names.mutexes.erase(found);
}

// Takes the name when no process holds it. Looking whether a name exists takes
// a short shared lock, which must not be taken for a holder: the name is given
// up only once the system lists an exclusive lock on it, or after a while.
bool TryHoldNameUnlessHeld(NamedMutex& mutex) {
    constexpr int kAttempts = 200; // about 0.2 s when the lock list cannot tell
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (mutex.TryHoldName())
            return true;
        const int error = errno;
        if (error != EWOULDBLOCK) {
            errno = error;
            return false;
        }
        if (ExclusiveFileLockListed(mutex.Descriptor())) {
            errno = EWOULDBLOCK;
            return false;
        }
        ::usleep(1000);
    }
    errno = EWOULDBLOCK;
    return false;
}

std::optional<std::string> LockFilePath(LPCWSTR name) {
    const auto fileName = LockFileName(name, static_cast<unsigned>(::geteuid()));
    if (!fileName)
        return std::nullopt;
    return std::string(LockFolder()) + "/" + *fileName;
}

} // namespace

std::optional<std::string> LockFileName(std::u16string_view name, unsigned userId) {
    std::string fileName = "win32-mutex.";
    if (name.starts_with(kGlobalPrefix)) {
        name.remove_prefix(kGlobalPrefix.size());
        fileName += "Global.";
    } else {
        if (name.starts_with(kLocalPrefix))
            name.remove_prefix(kLocalPrefix.size());
        fileName += "Local." + std::to_string(userId) + ".";
    }
    if (name.empty() || name.find(u'\\') != std::u16string_view::npos)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const unsigned char byte : Utf16ToUtf8(name)) {
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '_' || byte == '-' ||
                           byte == '{' || byte == '}';
        if (plain) {
            fileName += static_cast<char>(byte);
        } else {
            fileName += '%';
            fileName += kHex[byte >> 4];
            fileName += kHex[byte & 0xF];
        }
    }
    if (fileName.size() > kMaxFileName)
        return std::nullopt;
    return fileName;
}

HANDLE CreateNamedMutex(LPCWSTR name, bool initialOwner) {
    const auto path = LockFilePath(name);
    if (!path) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::shared_ptr<NamedMutex> mutex; // a failed one is destroyed after the table's lock
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    if (auto existing = names.mutexes[*path].lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return InsertHandle(std::move(existing));
    }
    const int fd = OpenLockFile(*path, true);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    mutex = std::make_shared<NamedMutex>(*path, fd);
    DWORD error = ERROR_SUCCESS;
    if (TryHoldNameUnlessHeld(*mutex)) {
        if (initialOwner) {
            std::lock_guard waitGuard(WaitLock());
            mutex->Take(GetCurrentThreadId());
        }
    } else if (errno == EWOULDBLOCK) {
        error = ERROR_ALREADY_EXISTS; // another process holds it; not owned here
    } else {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    names.mutexes[*path] = mutex;
    const HANDLE handle = InsertHandle(mutex);
    SetLastError(error);
    return handle;
}

HANDLE OpenNamedMutex(LPCWSTR name) {
    const auto path = LockFilePath(name);
    if (!path) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    const auto found = names.mutexes.find(*path);
    if (found != names.mutexes.end()) {
        if (auto existing = found->second.lock()) {
            SetLastError(ERROR_SUCCESS);
            return InsertHandle(std::move(existing));
        }
    }
    const int fd = OpenLockFile(*path, false);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
        return nullptr;
    }
    // A listed exclusive lock means a holder. Otherwise a shared lock that can
    // be had means none: it is let go at once (closing the file), and a creator
    // racing with this look tries again before it gives up the name.
    if (!ExclusiveFileLockListed(fd) && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto mutex = std::make_shared<NamedMutex>(*path, fd);
    names.mutexes[*path] = mutex;
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::move(mutex));
}

} // namespace win32::detail
