/*
 * Starts a program with fork and execvp in a process group of its own, watches it with a
 * non-blocking wait4, and ends it by signalling that whole group. Running is the one poll: it
 * reaps the child and records the outcome through Ended, and Stop and the destructor go through
 * it, so a child already reaped is never signalled again.
 */
#include "common/child_process.h"

#include "support/child_process.h"
#include "support/text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace bench {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& log)
    : log_(log) {
    // Copies taken before the fork: argp points into argv, and putenv keeps the very pointer it is
    // given, so the strings must be writable and stay alive until execvp.
    std::vector<std::string> argv = arguments;
    std::vector<char*> argp = testsupport::NullTerminated(argv);
    std::vector<std::string> variables = environment;
    const std::string logPath = log.string();
    pid_ = fork();
    if (pid_ == 0) {
        // A group of its own lets Stop's kill(-pid_) reach everything the program started, and
        // never the benchmark itself.
        setpgid(0, 0);
        for (std::string& variable : variables)
            putenv(variable.data());
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input >= 0)
            dup2(input, 0);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        // execvp searches PATH; if it returns, exit code 127 reports the failure, and _exit skips
        // the parent's atexit handlers and stdio buffers copied by fork.
        execvp(argp[0], argp.data());
        _exit(127);
    }
    // A failed fork counts as ended, so Running and Stop never pass -1 to wait4 or kill.
    if (pid_ < 0)
        ended_ = true;
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Running() {
    if (ended_)
        return false;
    int status = 0;
    // With WNOHANG, wait4 returns 0 while the child still runs; only the call that reaps it fills
    // usage_.
    if (wait4(pid_, &status, WNOHANG, &usage_) == pid_)
        Ended(status);
    return !ended_;
}

void ChildProcess::Ended(int status) {
    ended_ = true;
    exitedWell_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::Stop(std::chrono::seconds grace) {
    if (!Running())
        return;
    kill(-pid_, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + grace;
    while (Running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Running()) {
        // The blocking wait4 after SIGKILL is needed because the polling loop above may have given
        // up while the child was still alive.
        kill(-pid_, SIGKILL);
        int status = 0;
        wait4(pid_, &status, 0, &usage_);
        Ended(status);
    }
}

std::string ChildProcess::Output() const {
    return testsupport::ReadFileText(log_);
}

} // namespace bench
