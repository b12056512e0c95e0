#include "win32/named_mutex.h"

#include "win32/errors.h"
#include "win32/file_descriptor.h"
#include "win32/file_lock_listing.h"
#include "win32/immortal.h"
#include "win32/mutex_object.h"
#include "win32/private_folder.h"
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

const char* ChooseLockFolder() {
    static const char* const folder = [] {
        for (const char* candidate : {"/run/lock", "/tmp"}) {
            if (IsSharedStickyFolder(candidate))
                return candidate;
        }
        return "/tmp";
    }();
    return folder;
}

// Opens the lock file without following links and without waiting, creating it when create
// is set (readable by all in the shared folder, so that other users can lock it too; by this
// user alone in a private one). Refuses anything but a regular file. Sets errno and returns
// -1 on failure.
int OpenLockFile(const std::string& path, bool create, mode_t mode) {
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
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::fchmod(fd, mode); // whatever the umask, others must (or must not) open it
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Someone else created it meanwhile: open theirs.
    }
    errno = EAGAIN;
    return -1;
}

// Where a name's lock files lie. A machine-wide name has one in the shared lock folder, which
// every user can reach, and one in this user's private runtime folder, which no one else can
// touch: another user may take the shared one's place with something that is not a lock (a
// FIFO, a file this user cannot open) or keep it locked without holding the name, but never
// the private one, so two processes of this user never hold the name at once. A name of the
// session's namespace has its private lock file only. A user without a private runtime
// folder has the shared lock file alone.
struct LockPaths {
    std::string key;         // names the mutex in this process
    std::string privateFile; // empty when the user has no private runtime folder
    std::string sharedFile;  // empty for a name of the session's namespace
};

std::optional<LockPaths> PathsOf(LPCWSTR name) {
    const auto fileName = LockFileName(name, ::geteuid());
    if (!fileName)
        return std::nullopt;
    LockPaths paths;
    paths.key = *fileName;
    const std::string privateFolder = PrivateRuntimeFolder("win32-locks");
    if (!privateFolder.empty())
        paths.privateFile = privateFolder + "/" + *fileName;
    // Without a private folder every name lies in the shared one.
    if (privateFolder.empty() || std::u16string_view(name).starts_with(kGlobalPrefix))
        paths.sharedFile = std::string(SharedLockFolder()) + "/" + *fileName;
    return paths;
}

// A name's lock files, opened. A shared one that cannot be used (see LockPaths) is left out
// when there is a private one.
struct LockFiles {
    int privateFd = -1;
    int sharedFd = -1;
};

std::optional<LockFiles> OpenLockFiles(const LockPaths& paths, bool create) {
    LockFiles files;
    int error = ENOENT;
    if (!paths.privateFile.empty()) {
        files.privateFd = OpenLockFile(paths.privateFile, create, 0600);
        error = errno;
        if (files.privateFd < 0 && error != ENOENT)
            return std::nullopt;
    }
    if (!paths.sharedFile.empty()) {
        files.sharedFd = OpenLockFile(paths.sharedFile, create, 0644);
        if (files.sharedFd < 0 && paths.privateFile.empty())
            error = errno;
    }
    if (files.privateFd < 0 && files.sharedFd < 0) {
        errno = error;
        return std::nullopt;
    }
    return files;
}

class NamedMutex : public Mutex {
  public:
    NamedMutex(std::string key, LockFiles files)
        : key_(std::move(key)), private_(files.privateFd), shared_(files.sharedFd),
          useShared_(files.sharedFd >= 0) {}
    ~NamedMutex() override;

    const std::string& Key() const { return key_; }
    bool HoldsName() const { return holds_; }

    // Takes every lock file of the name without waiting (all or none); true when this
    // process holds the name. Sets errno when it does not.
    bool TryHoldName() {
        if (holds_)
            return true;
        const int fds[] = {private_.get(), useShared_ ? shared_.get() : -1};
        std::size_t taken = 0;
        for (; taken < 2; ++taken) {
            if (fds[taken] >= 0 && ::flock(fds[taken], LOCK_EX | LOCK_NB) != 0)
                break;
        }
        if (taken == 2) {
            holds_ = true;
            return true;
        }
        const int error = errno;
        for (std::size_t i = 0; i < taken; ++i) {
            if (fds[i] >= 0)
                ::flock(fds[i], LOCK_UN);
        }
        errno = error;
        return false;
    }

    // Whether the system lists a holder of one of the name's lock files.
    bool HolderListed() const {
        return (private_.get() >= 0 && ExclusiveFileLockListed(private_.get())) ||
               (useShared_ && ExclusiveFileLockListed(shared_.get()));
    }

    // Whether this process could take the name but for the shared lock file.
    bool BlockedOnlyBySharedFile() {
        if (!useShared_ || private_.get() < 0)
            return false;
        if (::flock(private_.get(), LOCK_EX | LOCK_NB) != 0)
            return false;
        ::flock(private_.get(), LOCK_UN);
        return true;
    }

    // Leaves out the shared lock file, which someone keeps locked without holding the name.
    void IgnoreSharedFile() { useShared_ = false; }

    bool IsAvailableTo(DWORD thread) override {
        return Mutex::IsAvailableTo(thread) && TryHoldName();
    }
    bool ChangesOutsideProcess() const override { return !holds_; }

  private:
    std::string key_;
    FileDescriptor private_; // closing them lets the name go
    FileDescriptor shared_;
    bool useShared_;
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
// up only once the system lists an exclusive lock on it, or after a while. A
// shared lock file that stays locked that long while the private one is free is
// held by no instance (someone keeps it locked to shut others out): it is left
// out and the private one alone decides.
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
        if (mutex.HolderListed()) {
            errno = EWOULDBLOCK;
            return false;
        }
        ::usleep(1000);
    }
    if (mutex.BlockedOnlyBySharedFile()) {
        mutex.IgnoreSharedFile();
        if (mutex.TryHoldName())
            return true;
    }
    errno = EWOULDBLOCK;
    return false;
}

// Whether the lock file open as fd is held by a process: the system lists an exclusive lock
// on it, or a shared look cannot be had. A look that can be had is let go at once.
bool IsHeld(int fd) {
    if (fd < 0)
        return false;
    if (ExclusiveFileLockListed(fd) || ::flock(fd, LOCK_SH | LOCK_NB) != 0)
        return true;
    ::flock(fd, LOCK_UN);
    return false;
}

} // namespace

const char* SharedLockFolder() {
    return ChooseLockFolder();
}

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
    for (const char character : Utf16ToUtf8(name)) {
        const auto byte = static_cast<unsigned char>(character);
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
    const auto paths = PathsOf(name);
    if (!paths) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::shared_ptr<NamedMutex> mutex; // a failed one is destroyed after the table's lock
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    if (auto existing = names.mutexes[paths->key].lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return InsertHandle(std::move(existing));
    }
    const auto files = OpenLockFiles(*paths, /*create=*/true);
    if (!files) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    mutex = std::make_shared<NamedMutex>(paths->key, *files);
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
    names.mutexes[paths->key] = mutex;
    const HANDLE handle = InsertHandle(mutex);
    SetLastError(error);
    return handle;
}

HANDLE OpenNamedMutex(LPCWSTR name) {
    const auto paths = PathsOf(name);
    if (!paths) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    NameTable& names = Names();
    std::lock_guard guard(names.lock);
    const auto found = names.mutexes.find(paths->key);
    if (found != names.mutexes.end()) {
        if (auto existing = found->second.lock()) {
            SetLastError(ERROR_SUCCESS);
            return InsertHandle(std::move(existing));
        }
    }
    const auto files = OpenLockFiles(*paths, /*create=*/false);
    if (!files) {
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
        return nullptr;
    }
    // A racing creator that meets one of these looks tries again before it gives up the name.
    if (!IsHeld(files->privateFd) && !IsHeld(files->sharedFd)) {
        if (files->privateFd >= 0)
            ::close(files->privateFd);
        if (files->sharedFd >= 0)
            ::close(files->sharedFd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto mutex = std::make_shared<NamedMutex>(paths->key, *files);
    names.mutexes[paths->key] = mutex;
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::move(mutex));
}

} // namespace win32::detail
