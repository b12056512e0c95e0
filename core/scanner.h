// The malware scan worker: takes jobs from g_scanJobs, scans each job's files
// with the malware-scan interface and records the verdict in the torrent's
// TORRENTS row (SCANNED = 2 when a file was found malicious, 1 otherwise).
#pragma once

#include "amsi/amsi.h"
#include "core/scan_job.h"
#include "win32/types.h"

#include <queue>
#include <string>
#include <vector>

// Thread function, started once by the core start and detached: RunScanner with
// the malware-scan interface.
void ScannerThread();

// Opens a scan context for the named application; 0 on success (as AmsiInitialize).
using ScanInterfaceOpener = amsi::HRESULT (*)(amsi::LPCWSTR, amsi::HAMSICONTEXT*);

// The worker's body: opens a scan context with `open`, then polls the queue once
// a second until g_quitRequested is set. Ends at once when the context cannot be
// opened. Sets g_scannerEnded however it ends.
void RunScanner(ScanInterfaceOpener open);

// Takes the front job of the queue (if any) into the worker's job variables.
struct PopScanJob {
    std::string& hash;
    std::vector<std::u16string>& files;
    std::string& name;

    void operator()(std::queue<ScanJob>& jobs) const;
};

// One pass of the worker after its pause: takes at most one job and, when it
// has files, scans them and records the verdict. Returns whether a job with
// files was handled.
bool ScanNextJob(amsi::HAMSICONTEXT context);

// Whether any of the files is reported malicious. Files that cannot be opened,
// are empty or cannot be mapped count as clean.
bool ScanFiles(amsi::HAMSICONTEXT context, const std::vector<std::u16string>& files);

// One file being scanned: its read-only view, the file and the mapping. The
// destructor unmaps and closes what is there.
struct MappedFile {
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    win32::LPVOID view = nullptr;
    win32::HANDLE file = win32::INVALID_HANDLE_VALUE;
    win32::HANDLE mapping = win32::INVALID_HANDLE_VALUE;
};
