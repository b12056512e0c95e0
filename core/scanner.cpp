/*
 * Runs the malware scan worker. Each second it takes at most one job off g_scanJobs under the
 * queue's write lock, then scans outside the lock. Each file is mapped read-only and passed to the
 * scan interface in parts. The job's TORRENTS row then gets its verdict. MappedFile releases
 * whatever a failed open left, and ScannerEndSignal reports the worker's end on every exit.
 */
#include "core/scanner.h"

#include "core/core_start_flags.h"
#include "core/database.h"
#include "core/shared_queues.h"
#include "core/ui_strings.h"
#include "win32/files.h"
#include "win32/sync.h"
#include "win32/time.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr win32::DWORD kPollMilliseconds = 1000;

// The scan call takes a 32-bit length: a larger file is scanned in parts.
constexpr std::uint64_t kLargestScan = 0x80000000u;

// Scans a mapped view of size bytes; true when the scan interface reports malware.
bool ScanView(amsi::HAMSICONTEXT context, const char* view, std::uint64_t size,
              const char16_t* contentName) {
    for (std::uint64_t offset = 0; offset < size; offset += kLargestScan) {
        // For size = 2 * kLargestScan + 10 the loop makes three calls, the last of 10 bytes.
        const auto length = static_cast<amsi::ULONG>(std::min(kLargestScan, size - offset));
        amsi::AMSI_RESULT result = amsi::AMSI_RESULT_CLEAN;
        const auto hr = amsi::AmsiScanBuffer(context, const_cast<char*>(view + offset), length,
                                             contentName, nullptr, &result);
        // A failed call counts that part as clean and the loop goes on with the next part.
        if (hr == 0 && result >= amsi::AMSI_RESULT_DETECTED)
            return true;
    }
    return false;
}

bool ScanFile(amsi::HAMSICONTEXT context, const std::u16string& path) {
    using namespace win32;
    MappedFile mapped;
    mapped.file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (mapped.file == INVALID_HANDLE_VALUE || mapped.file == nullptr) {
        // The destructor tests against INVALID_HANDLE_VALUE, so a null handle is stored as that
        // value and is never closed.
        mapped.file = INVALID_HANDLE_VALUE;
        return false;
    }
    LARGE_INTEGER size{};
    // An empty or unsized file returns clean here; the destructor still closes the open file.
    if (!GetFileSizeEx(mapped.file, &size) || size.QuadPart <= 0)
        return false;
    HANDLE mapping =
        CreateFileMappingW(mapped.file, nullptr, PAGE_READONLY | SEC_COMMIT, 0, 0, nullptr);
    if (mapping == nullptr)
        return false;
    // Stored only once non-null, for the same reason as the file handle.
    mapped.mapping = mapping;
    mapped.view = MapViewOfFile(mapped.mapping, FILE_MAP_READ, 0, 0, 0);
    if (mapped.view == nullptr)
        return false;
    return ScanView(context, static_cast<const char*>(mapped.view),
                    static_cast<std::uint64_t>(size.QuadPart), path.c_str());
}

void RecordVerdict(const std::string& hash, bool detected) {
    // Without a store connection the verdict is lost and the row keeps its old SCANNED value.
    auto connection = OpenDataStoreConnection();
    if (!connection)
        return;
    Statement update(*connection, detected ? "UPDATE TORRENTS SET SCANNED = 2 WHERE HASH = ?"
                                           : "UPDATE TORRENTS SET SCANNED = 1 WHERE HASH = ?");
    update.BindText(1, hash);
    update.Step();
}

// Sets g_scannerEnded when it goes out of scope: the shutdown waits for that
// signal, so every exit of the worker must give it.
struct ScannerEndSignal {
    ScannerEndSignal() = default;
    ~ScannerEndSignal() { g_scannerEnded = true; }
    ScannerEndSignal(const ScannerEndSignal&) = delete;
    ScannerEndSignal& operator=(const ScannerEndSignal&) = delete;
};

} // namespace

MappedFile::~MappedFile() {
    if (view != nullptr)
        win32::UnmapViewOfFile(view);
    if (mapping != win32::INVALID_HANDLE_VALUE)
        win32::CloseHandle(mapping);
    if (file != win32::INVALID_HANDLE_VALUE)
        win32::CloseHandle(file);
    view = nullptr;
    mapping = win32::INVALID_HANDLE_VALUE;
    file = win32::INVALID_HANDLE_VALUE;
}

void PopScanJob::operator()(std::queue<ScanJob>& jobs) const {
    if (jobs.empty())
        return;
    const ScanJob& job = jobs.front();
    // Copied out before pop(), which destroys the job the reference points to.
    hash = std::get<0>(job);
    files = std::get<1>(job);
    name = std::get<2>(job);
    jobs.pop();
}

bool ScanFiles(amsi::HAMSICONTEXT context, const std::vector<std::u16string>& files) {
    bool detected = false;
    // Every file is scanned, even after one has been found malicious.
    for (const auto& path : files) {
        if (ScanFile(context, path))
            detected = true;
    }
    return detected;
}

bool ScanNextJob(amsi::HAMSICONTEXT context) {
    std::string hash;
    std::vector<std::u16string> files;
    std::string name;
    // On an empty queue `files` stays empty. A job without files is popped and dropped with no
    // verdict written.
    g_scanJobs.LockWrite(PopScanJob{hash, files, name});
    if (files.empty())
        return false;
    RecordVerdict(hash, ScanFiles(context, files));
    return true;
}

void RunScanner(ScanInterfaceOpener open) {
    // Whichever way the worker leaves, the shutdown hears that it has ended.
    const ScannerEndSignal endSignal;
    amsi::HAMSICONTEXT context = nullptr;
    // The early return still runs endSignal's destructor.
    if (open(UiString(kStringProductName), &context) != 0)
        return;
    // The context stays open for the life of the process.
    while (!g_quitRequested) {
        // Sleeping before each pass limits the worker to one job per second.
        win32::Sleep(kPollMilliseconds);
        ScanNextJob(context);
    }
}

void ScannerThread() {
    RunScanner(amsi::AmsiInitialize);
}
