/*
 * Runs the virus scanner against a real scan interface and a one-row torrent table: each test
 * queues files under one hash, lets ScanNextJob, ScannerThread or RunScanner take the job, and
 * reads the verdict back from the SCANNED column. The fixture's data store gives the tests their
 * database before SetUp inserts the row, and the job queue and the quit and ended flags are
 * globals the tests share, which is why each worker test sets the flags first. The MappedFile
 * cases check the guard that holds a file handle, its mapping and its view.
 */
#include "core/scanner.h"

#include "core/core_start.h"
#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/shared_queues.h"
#include "win32/files.h"
#include "win32/sync.h"
#include "win32/text.h"

#include "support/data_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

// The standard anti-malware test string, put together at run time.
std::string TestFileText() {
    return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-" + "ANTIVIRUS-TEST-" +
           "FILE!$H+H*";
}

// Every queued job and every SCANNED lookup uses this one hash, so SetUp's row is the one whose
// verdict the tests read.
const std::string kHash = "0123456789ABCDEF0123456789ABCDEF01234567";

class ScannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(g_database, nullptr);
        Statement insert(g_database, "INSERT INTO TORRENTS (MAGNET, HASH) VALUES ('m', ?)");
        insert.BindText(1, kHash);
        ASSERT_TRUE(insert.Execute());
        // A result of 0 is success; the context it fills is what ScanNextJob is given.
        ASSERT_EQ(amsi::AmsiInitialize(u"Harrowmere", &context), 0);
    }

    std::u16string WriteFile(const std::string& name, const std::string& content) {
        // The job's file list holds UTF-16 paths, so the store's path is converted before it is
        // queued.
        return win32::Utf8ToUtf16(store.Write(name, content).string());
    }

    static void Queue(std::vector<std::u16string> files) {
        g_scanJobs.LockWrite([&](std::queue<ScanJob>& jobs) {
            // Pushed under the write lock because the scanner worker takes jobs from the same
            // global queue.
            jobs.push(ScanJob{kHash, std::move(files), "name"});
        });
    }

    static std::string Scanned() {
        Statement select(g_database, "SELECT SCANNED FROM TORRENTS WHERE HASH = ?");
        select.BindText(1, kHash);
        Row row;
        // "<no row>" keeps a missing row apart from the empty text an unscanned row gives.
        return NextRow(select, row) ? row["SCANNED"] : "<no row>";
    }

    static std::size_t QueueLength() {
        std::size_t length = 0;
        g_scanJobs.LockRead([&](const std::queue<ScanJob>& jobs) { length = jobs.size(); });
        return length;
    }

    // Members are built before SetUp runs, which is why SetUp can expect g_database to be there.
    testsupport::PrivateDataStore store;
    amsi::HAMSICONTEXT context = nullptr;
};

TEST_F(ScannerTest, OneMaliciousFileMakesTheVerdictTwo) {
    Queue({WriteFile("clean.bin", "ordinary data"), WriteFile("test.com", TestFileText()),
           WriteFile("empty.bin", "")});
    EXPECT_TRUE(ScanNextJob(context));
    EXPECT_EQ(Scanned(), "2");
    EXPECT_EQ(QueueLength(), 0u);
}

TEST_F(ScannerTest, OnlyMissingFilesMakeTheVerdictOne) {
    // An empty written file and a path that was never written together give "1", not "2".
    Queue({WriteFile("gone", ""), win32::Utf8ToUtf16((store.Path() / "missing-file").string())});
    EXPECT_TRUE(ScanNextJob(context));
    EXPECT_EQ(Scanned(), "1");
}

TEST_F(ScannerTest, EmptyJobIsDroppedWithoutVerdict) {
    Queue({});
    Queue({WriteFile("clean.bin", "ordinary data")});
    // Taking the empty job still removes it, so the queue is left with just the second one.
    EXPECT_FALSE(ScanNextJob(context)); // the empty job, taken and dropped
    EXPECT_EQ(Scanned(), "");
    EXPECT_EQ(QueueLength(), 1u);
    EXPECT_TRUE(ScanNextJob(context)); // one job per pass
    EXPECT_EQ(Scanned(), "1");
    EXPECT_FALSE(ScanNextJob(context)); // empty queue
}

TEST_F(ScannerTest, PopTakesTheFrontJobOnly) {
    std::queue<ScanJob> jobs;
    jobs.push(ScanJob{"A", {u"/a"}, "first"});
    jobs.push(ScanJob{"B", {u"/b"}, "second"});
    std::string hash;
    std::vector<std::u16string> files;
    std::string name;
    // On a non-empty queue the front job's hash, files and name land in the three references and
    // the job is removed.
    PopScanJob{hash, files, name}(jobs);
    EXPECT_EQ(hash, "A");
    EXPECT_EQ(files, std::vector<std::u16string>{u"/a"});
    EXPECT_EQ(name, "first");
    EXPECT_EQ(jobs.size(), 1u);
    std::queue<ScanJob> none;
    // Cleared so that an empty hash afterwards shows the empty queue wrote nothing into it.
    hash.clear();
    PopScanJob{hash, files, name}(none);
    EXPECT_TRUE(hash.empty());
}

TEST_F(ScannerTest, WorkerScansQueuedJobsAndEndsOnQuit) {
    Queue({WriteFile("test.com", TestFileText() + "\r\n")});
    // Reset here because other tests may have left the flags set.
    g_quitRequested = false;
    g_scannerEnded = false;
    std::thread worker(ScannerThread);
    // Wait for the verdict (the worker looks once a second).
    for (int i = 0; i < 200 && Scanned() != "2"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Scanned(), "2");
    // The worker leaves its loop on this flag; join returns only once it has ended.
    g_quitRequested = true;
    worker.join();
    EXPECT_TRUE(g_scannerEnded);
}

// A scan interface that cannot be opened, as the real one answers a bad argument.
amsi::HRESULT FailToOpen(amsi::LPCWSTR, amsi::HAMSICONTEXT* context) {
    *context = nullptr;
    // The top bit of the value makes it a failure result.
    return static_cast<amsi::HRESULT>(0x80070057u);
}

// A worker whose scan interface cannot be opened ends at once and says so: the shutdown does
// not wait out its ten seconds for it.
TEST(ScannerWorker, EndsAndSaysSoWhenTheScanInterfaceCannotBeOpened) {
    g_quitRequested = false;
    g_scannerEnded = false;
    // The engine counts as already ended here, and both flags are restored at the end for the
    // tests that follow.
    g_engineEnded = true;
    RunScanner(FailToOpen);
    EXPECT_TRUE(g_scannerEnded);
    EXPECT_EQ(WaitForWorkerThreads(), 0);
    g_scannerEnded = false;
    g_engineEnded = false;
}

TEST(MappedFile, StartsEmpty) {
    MappedFile empty; // nothing to close
    EXPECT_EQ(empty.view, nullptr);
    EXPECT_EQ(empty.file, win32::INVALID_HANDLE_VALUE);
    EXPECT_EQ(empty.mapping, win32::INVALID_HANDLE_VALUE);
}

TEST(MappedFile, ClosesWhatItHolds) {
    using namespace win32;
    testsupport::SandboxFolder folder;
    const std::string path = folder.Write("mapped.bin", "content to map").string();
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = INVALID_HANDLE_VALUE;
    LPVOID view = nullptr;
    {
        MappedFile mapped;
        mapped.file = CreateFileW(Utf8ToUtf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(mapped.file, INVALID_HANDLE_VALUE);
        mapped.mapping =
            CreateFileMappingW(mapped.file, nullptr, PAGE_READONLY | SEC_COMMIT, 0, 0, nullptr);
        ASSERT_NE(mapped.mapping, nullptr);
        mapped.view = MapViewOfFile(mapped.mapping, FILE_MAP_READ, 0, 0, 0);
        // The raw values are copied out so they can still be tried once the guard is gone.
        ASSERT_NE(mapped.view, nullptr);
        file = mapped.file;
        mapping = mapped.mapping;
        view = mapped.view;
    }
    // The guard has unmapped the view and closed both handles.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_FALSE(CloseHandle(mapping));
    EXPECT_FALSE(CloseHandle(file));
}

} // namespace
