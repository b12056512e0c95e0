/*
 * Runs a yardstick program as a child process and polls every 5 ms for its end: either the process
 * exits, or the finished-mark file it was set up to create appears. FirstDataWatch polls the
 * download folder at the same rate on its own thread. It records the time from the shared start to
 * the first regular file with allocated blocks.
 */
#include "program.h"

#include "measures.h"

#include "common/child_process.h"

#include <sys/stat.h>

#include <chrono>
#include <system_error>

namespace bench {

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        struct stat info {};
        // st_blocks rather than size: a preallocated or sparse file shows its full size before any
        // data is written.
        if (stat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_blocks > 0)
            return true;
    }
    return false;
}

} // namespace

FirstDataWatch::FirstDataWatch(fs::path folder, double start)
    : folder_(std::move(folder)), start_(start), thread_([this] { Watch(); }) {}

FirstDataWatch::~FirstDataWatch() {
    // The flag ends the loop within one 5 ms sleep or one walk of the folder, so join does not
    // wait long.
    stop_ = true;
    thread_.join();
}

void FirstDataWatch::Watch() {
    while (!stop_) {
        if (HoldsData(folder_)) {
            seconds_ = Now() - start_;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ProgramResult RunProgram(const ProgramRun& run, const fs::path& log, double start,
                         double limitSeconds) {
    ChildProcess program(run.command.arguments, run.command.environment, log);
    ProgramResult result;
    for (;;) {
        if (!program.Running()) {
            // With a finished mark, an exit before the mark appears counts as not finished even
            // with status 0; without a mark, a clean exit is the finish.
            result.finished = run.finishedMark.empty() && program.ExitedWell();
            break;
        }
        if (!run.finishedMark.empty() && fs::exists(run.finishedMark)) {
            result.finished = true;
            break;
        }
        if (Now() - start > limitSeconds)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds = Now() - start;
    // A daemon that finished says goodbye to its tracker before it ends; one past the limit is
    // killed at once.
    program.Stop(result.finished ? std::chrono::seconds(30) : std::chrono::seconds(0));
    result.cpu = ProcessCpuSeconds(program.Usage());
    return result;
}

} // namespace bench
