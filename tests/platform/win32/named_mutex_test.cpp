/*
 * Tests named mutexes whose names map to lock file names: the encoding of a name into a file name,
 * a name's lifetime across handles and processes, races between processes creating one name, and
 * foreign objects at a machine-wide name's shared path. Cross-process cases start this executable
 * again as the "hold-mutex" helper. After it reads "g" on its input, it answers "created" or
 * "exists" on its output. It stays alive until its input is closed, then exits with 0.
 */
#include "subprocess.h"
#include "support/sandbox_folder.h"
#include "win32/file_lock_listing.h"
#include "win32/named_mutex.h"
#include "win32/sync.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace win32;

namespace {

// A name of the machine-wide namespace that no other test uses.
std::string UniqueName(const std::string& purpose) {
    // The process id keeps concurrent test runs apart, and the purpose keeps this run's tests
    // apart.
    return "Global\\Win32SysTest-" + purpose + "-" + std::to_string(::getpid()) + "{2392B4A1}";
}

// Probes with OpenMutexW and closes what it opened at once, so the probe does not keep the name
// alive afterwards.
bool Exists(const std::u16string& name) {
    HANDLE opened = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (opened == nullptr)
        return false;
    CloseHandle(opened);
    return true;
}

} // namespace

TEST(NamedMutex, LockFileNamesAreEncodedAndStayInTheLockFolder) {
    using detail::LockFileName;
    // A Global name leaves the uid out, so every user gets the same file name. A Local or
    // unprefixed name includes the given uid, 1000 here, so each user's names stay apart.
    EXPECT_EQ(LockFileName(u"Global\\Harrowmere{2392B4A1-02B0-45D4-AAAA-0D6552496844}", 1000),
              "win32-mutex.Global.Harrowmere{2392B4A1-02B0-45D4-AAAA-0D6552496844}");
    EXPECT_EQ(LockFileName(u"Local\\x", 1000), "win32-mutex.Local.1000.x");
    EXPECT_EQ(LockFileName(u"x", 1000), "win32-mutex.Local.1000.x");
    // Characters that could climb out of the folder, such as '.' and '/', are percent-encoded. So
    // are the blank, '%' itself, and each UTF-8 byte of é (C3 A9).
    EXPECT_EQ(LockFileName(u"Global\\../../etc/passwd", 0),
              "win32-mutex.Global.%2E%2E%2F%2E%2E%2Fetc%2Fpasswd");
    EXPECT_EQ(LockFileName(u"Global\\a b%\u00e9", 0), "win32-mutex.Global.a%20b%25%C3%A9");
    // An empty rest, a further backslash, or 200 slashes (600 characters once encoded) give no
    // file name. CreateMutexW then fails with ERROR_INVALID_NAME.
    EXPECT_EQ(LockFileName(u"Global\\", 0), std::nullopt);
    EXPECT_EQ(LockFileName(u"Global\\a\\b", 0), std::nullopt);
    EXPECT_EQ(LockFileName(u"Global\\" + std::u16string(200, u'/'), 0), std::nullopt);

    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"Global\\a\\b"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(NamedMutex, ExistsWhileItsCreatorHoldsAHandle) {
    const std::u16string name = Utf8ToUtf16(UniqueName("lifetime"));
    SetLastError(0);
    // Before any creation the name is unknown, and the error is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE created = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(Exists(name)); // also from the creating process itself

    // A second create of an existing name still returns a handle, but sets ERROR_ALREADY_EXISTS.
    HANDLE again = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(again));

    // Owned by the creating thread, recursively, like any mutex.
    std::thread([&] { EXPECT_EQ(WaitForSingleObject(created, 0), WAIT_TIMEOUT); }).join();
    // One release lets another thread take it, so the second create added no ownership to the
    // creator's one.
    EXPECT_TRUE(ReleaseMutex(created));
    std::thread([&] {
        EXPECT_EQ(WaitForSingleObject(created, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(created));
    }).join();

    // Closing the last handle ends the name.
    EXPECT_TRUE(CloseHandle(created));
    EXPECT_FALSE(Exists(name));
}

TEST(NamedMutex, OtherProcessSeesItAndItsEndFreesItEvenByKill9) {
    const std::string name = UniqueName("kill");
    const std::u16string wide = Utf8ToUtf16(name);
    // The helper creates the name on "g" and reports "created" before this process looks for it.
    Subprocess holder("hold-mutex", {name});
    holder.Write("g");
    ASSERT_EQ(holder.ReadLine(), "created");
    EXPECT_TRUE(Exists(wide));

    // Here it already exists, so this process does not get it.
    HANDLE mine = CreateMutexW(nullptr, TRUE, wide.c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(mine, 50), WAIT_TIMEOUT);

    // SIGKILL gives the helper no chance to close its handle. Wait reports a signal death as 128
    // plus the signal number.
    holder.Signal(SIGKILL);
    EXPECT_EQ(holder.Wait(), 128 + SIGKILL);

    // Waiting on the handle takes the mutex over once the holder is gone.
    EXPECT_EQ(WaitForSingleObject(mine, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mine));
    EXPECT_TRUE(CloseHandle(mine));
    // Once this process releases and closes its only handle, nothing holds the name, so a fresh
    // create reports ERROR_SUCCESS.
    EXPECT_FALSE(Exists(wide));

    HANDLE fresh = CreateMutexW(nullptr, TRUE, wide.c_str());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(fresh);
}

TEST(NamedMutex, ProcessesRacingToCreateItMakeExactlyOneOwner) {
    // Three rounds with fresh names give the race several chances to go wrong.
    for (int round = 0; round < 3; ++round) {
        const std::string name = UniqueName("race" + std::to_string(round));
        std::vector<std::unique_ptr<Subprocess>> racers;
        // All six helpers start before any is told to go, so their creates run as close together
        // as the "g" writes allow.
        for (int i = 0; i < 6; ++i)
            racers.push_back(
                std::make_unique<Subprocess>("hold-mutex", std::vector<std::string>{name}));
        // Probing while they race must not make any of them lose the name.
        std::atomic<bool> stop = false;
        std::thread prober([&] {
            const std::u16string wide = Utf8ToUtf16(name);
            while (!stop)
                Exists(wide);
        });
        for (auto& racer : racers)
            racer->Write("g");
        int created = 0;
        int exists = 0;
        // Every answer is read before the prober stops, so probing goes on through the whole race.
        for (auto& racer : racers) {
            const std::string answer = racer->ReadLine();
            created += answer == "created";
            exists += answer == "exists";
        }
        stop = true;
        prober.join();
        EXPECT_EQ(created, 1);
        EXPECT_EQ(exists, 5);
        for (auto& racer : racers) {
            racer->CloseInput();
            EXPECT_EQ(racer->Wait(), 0);
        }
        // After all six helpers have ended and the prober has stopped, the name is gone, so no
        // handle outlived its process.
        EXPECT_FALSE(Exists(Utf8ToUtf16(name)));
    }
}

// Another user may put something that is no lock at a machine-wide name's shared path, or keep
// the file there locked without holding the name: the name still has one holder among this
// user's processes, never two and never none.
TEST(NamedMutex, AnotherUsersTrapAtTheSharedPathNeverLetsTwoHoldTheName) {
    // Each trap puts a different non-lock object at the path the name's file takes in the shared
    // folder, before any helper runs.
    struct Trap {
        const char* what;
        void (*make)(const std::string& path, int& keptOpen);
    };
    const Trap traps[] = {
        {"a FIFO",
         [](const std::string& path, int&) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }},
        {"a file kept locked for looking",
         [](const std::string& path, int& keptOpen) {
             keptOpen = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
             ASSERT_GE(keptOpen, 0);
             ASSERT_EQ(::flock(keptOpen, LOCK_SH), 0);
         }},
        {"a link", [](const std::string& path,
                      int&) { ASSERT_EQ(::symlink("/etc/passwd", path.c_str()), 0); }},
    };
    int round = 0;
    for (const Trap& trap : traps) {
        SCOPED_TRACE(trap.what);
        const std::string name = UniqueName("trap" + std::to_string(++round));
        // A Global name's file name has no uid in it, so this is the path any user's process would
        // use.
        const std::string shared = std::string(detail::SharedLockFolder()) + "/" +
                                   *detail::LockFileName(Utf8ToUtf16(name), ::geteuid());
        int keptOpen = -1;
        trap.make(shared, keptOpen);

        Subprocess first("hold-mutex", {name});
        first.Write("g");
        // Despite the trap, the first helper creates the name and the second sees it, so exactly
        // one holds it.
        EXPECT_EQ(first.ReadLine(), "created");
        EXPECT_TRUE(Exists(Utf8ToUtf16(name)));
        Subprocess second("hold-mutex", {name});
        second.Write("g");
        EXPECT_EQ(second.ReadLine(), "exists");
        first.CloseInput();
        second.CloseInput();
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
        // The trap is removed so the next round starts without it.
        if (keptOpen >= 0)
            ::close(keptOpen);
        ::unlink(shared.c_str());
    }
}

TEST(NamedMutex, SystemLockListShowsExclusiveLocksOnly) {
    testsupport::SandboxFolder temp;
    const auto path = temp.Write("lock", "");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // An unlocked descriptor is not listed. The same descriptor is then converted from shared to
    // exclusive to unlocked, and only the exclusive state counts.
    EXPECT_FALSE(detail::ExclusiveFileLockListed(fd));
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_FALSE(detail::ExclusiveFileLockListed(fd)); // a look, not a holder
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(detail::ExclusiveFileLockListed(fd));
    ASSERT_EQ(::flock(fd, LOCK_UN), 0);
    EXPECT_FALSE(detail::ExclusiveFileLockListed(fd));
    ::close(fd);
}
