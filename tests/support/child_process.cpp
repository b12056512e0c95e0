/*
 * Starts a child with posix_spawn, its standard input and output bound to two pipes the object
 * keeps, and reads its output under deadlines. Output passes through buffer_: Fill polls the pipe
 * and appends one read at a time, and NextLine cuts finished lines off the buffer. ReadLine,
 * WaitForLine and ReadAll build on these, and every line handed out is also kept in lines_. Wait
 * reaps the child once and caches its code in exitCode_, which Signal and the destructor check so
 * that they never send a signal to a pid already reaped.
 */
#include "support/child_process.h"

#include "support/wait.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

// The pointers aim into the strings' own buffers, so `texts` must not change or go away while they
// are used; the trailing nullptr ends the array as argv and envp require.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    int toChild[2];
    int fromChild[2];
    // Both pipes are close-on-exec so the test's ends do not leak into the child; the dup2 actions
    // give the child fresh descriptors 0 and 1, which lose that flag.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited(*entry);
        // The name keeps its '=': "HOME=/x" gives "HOME=", so an override "HOMEDIR=..." does not
        // replace HOME. For an inherited entry without '=', find gives npos and +1 gives 0, so the
        // name is empty and matches any override; such an entry is dropped whenever `environment`
        // is non-empty.
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string& entryOfOurs : environment)
            replaced = replaced || entryOfOurs.compare(0, name.size(), name) == 0;
        if (!replaced)
            envp.push_back(inherited);
    }
    // Overrides go after the inherited entries that remain, so each named variable appears once.
    envp.insert(envp.end(), environment.begin(), environment.end());

    std::vector<char*> argvPointers = NullTerminated(argv);
    std::vector<char*> envpPointers = NullTerminated(envp);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvPointers.data(),
                                   envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends, so that the output pipe reports end of file once the
    // child and its descendants have closed it.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    // posix_spawn returns an error number instead of setting errno; pid_ is reset to -1 on
    // failure.
    if (failed != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

ChildProcess::~ChildProcess() {
    CloseInput();
    // Kills only when Wait has not already reaped the child; the blocking waitpid then collects
    // it, retrying on EINTR.
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (output_ >= 0)
        close(output_);
}

bool ChildProcess::Fill(std::chrono::steady_clock::time_point deadline) {
    // The loop repeats only after EINTR: a successful read returns at once with whatever arrived,
    // possibly less than a line.
    while (output_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remaining time is cut down to whole milliseconds, so less than 1 ms left counts as
        // expired.
        if (left.count() <= 0)
            return false;
        pollfd waiting{output_, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes means the output ended; output_ = -1 makes later Fill calls return
        // false at once, and NextLine can then tell the end from a timeout.
        if (got <= 0) {
            close(output_);
            output_ = -1;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds limit) {
    return NextLine(std::chrono::steady_clock::now() + limit).value_or("");
}

std::optional<std::string> ChildProcess::NextLine(std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            lines_.push_back(line);
            return line;
        }
        if (!Fill(deadline)) {
            // While the output is still open, a false Fill means the time ran out, and the partial
            // text stays buffered for the next call. After the end, the unfinished tail is
            // returned once, and later calls give nullopt.
            if (output_ >= 0 || buffer_.empty())
                return std::nullopt;
            std::string rest = std::move(buffer_);
            buffer_.clear();
            lines_.push_back(rest);
            return rest;
        }
    }
}

bool ChildProcess::WaitForLine(const std::string& wanted, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Lines that do not match are consumed too; they leave the buffer but stay in lines_.
    while (const std::optional<std::string> line = NextLine(deadline)) {
        if (*line == wanted)
            return true;
    }
    return false;
}

std::string ChildProcess::ReadAll(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Fill(deadline)) {
    }
    // Includes any text an earlier ReadLine left in the buffer, as well as what Fill read within
    // the time.
    std::string all = std::move(buffer_);
    buffer_.clear();
    KeepLines(all);
    return all;
}

void ChildProcess::KeepLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // "a\nb\n" gives "a" and "b" with no empty line after them, while "a\nb" keeps "b" as an
        // unfinished last line.
        if (end == std::string::npos) {
            lines_.push_back(text.substr(start));
            break;
        }
        lines_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void ChildProcess::Write(const std::string& text) {
    if (input_ >= 0 && write(input_, text.data(), text.size()) < 0) {
        // The child is gone; the test sees that in its output and its end.
    }
}

void ChildProcess::CloseInput() {
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && !exitCode_)
        kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (exitCode_)
        return *exitCode_;
    if (pid_ <= 0)
        return -1;
    int status = 0;
    // Checks with WNOHANG every 10 ms until `limit`, retrying waitpid itself on EINTR.
    const bool ended = WaitUntil(
        [&] {
            pid_t reaped;
            while ((reaped = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
            }
            return reaped == pid_;
        },
        limit, std::chrono::milliseconds(10));
    if (!ended) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        exitCode_ = -1;
        return -1;
    }
    // For example, an exit with status 3 gives 3, and an end by SIGKILL (9) gives 137.
    exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return *exitCode_;
}

} // namespace testsupport
