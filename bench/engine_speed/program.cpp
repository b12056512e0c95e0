#include "program.h"

#include "measures.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        struct stat info {};
        if (stat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_blocks > 0)
            return true;
    }
    return false;
}

} // namespace

FirstDataWatch::FirstDataWatch(fs::path folder, double start)
    : folder_(std::move(folder)), start_(start), thread_([this] { Watch(); }) {}

FirstDataWatch::~FirstDataWatch() {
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
    std::vector<std::string> words = run.argv;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + run.argv.front());

    ProgramResult result;
    int status = 0;
    rusage usage{};
    bool ended = false;
    while (!ended) {
        if (wait4(child, &status, WNOHANG, &usage) == child) {
            ended = true;
            result.finished =
                run.finishedMark.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            result.seconds = Now() - start;
        } else if (!run.finishedMark.empty() && fs::exists(run.finishedMark)) {
            result.finished = true;
            result.seconds = Now() - start;
            kill(child, SIGTERM);
            // A daemon says goodbye to its tracker before it ends; it is killed after 30 s.
            double stopping = Now();
            while (wait4(child, &status, WNOHANG, &usage) != child) {
                if (Now() - stopping > 30)
                    kill(child, SIGKILL);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ended = true;
        } else if (Now() - start > limitSeconds) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            result.seconds = Now() - start;
            ended = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    result.cpu = ProcessCpuSeconds(usage);
    return result;
}

} // namespace bench
