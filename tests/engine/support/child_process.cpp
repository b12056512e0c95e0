/*
 * Spawns a program with two close-on-exec pipes connected to its standard input and output, then
 * reads its output line by line under time limits. ReadLine splits a private buffer at newlines
 * and polls and reads more only when no whole line is buffered; every line it returns is kept in
 * lines_. WaitForLine and ReadAll loop over ReadLine against one shared deadline. Wait reaps the
 * child with WNOHANG polls, and the destructor closes the input, then kills and reaps a child that
 * Wait has not seen end.
 */
#include "engine/support/child_process.h"

#include "fixtures/torrent/wait_until.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, which the constructor copies before it appends the extra entries.
extern char** environ;

namespace enginetest {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extra) {
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 makes descriptors 0 and 1 without close-on-exec, so the child keeps only these and
    // every other pipe end closes in it at exec.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);

    // argv and envp point into argvText and envText, which must stay alive until posix_spawn
    // returns.
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argvText)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** entry = environ; *entry; ++entry)
        envText.emplace_back(*entry);
    envText.insert(envText.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so that the child's exit makes reads of output_ see end
    // of file.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (failed)
        throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
    CloseInput();
    // A child that Wait has not reaped is killed and reaped here, so it never outlives the test.
    if (!ended_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Example: the buffer "ab\ncd" gives "ab" and keeps "cd" for the next call.
        std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            lines_.push_back(line);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output_ < 0)
            return std::nullopt;
        pollfd waiting{output_, POLLIN, 0};
        // A timeout or a poll error returns nothing and keeps any partial line in the buffer for a
        // later call.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char chunk[4096];
        ssize_t got = read(output_, chunk, sizeof chunk);
        // At end of output or on a read error the output is closed, and unterminated text left in
        // the buffer is returned as the last line.
        if (got <= 0) {
            close(output_);
            output_ = -1;
            if (!buffer_.empty()) {
                lines_.push_back(buffer_);
                std::string rest = std::move(buffer_);
                buffer_.clear();
                return rest;
            }
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

bool ChildProcess::WaitForLine(const std::string& wanted, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Each ReadLine gets only what is left of the one deadline; once it has passed, ReadLine
    // returns nothing at once and the loop ends.
    while (auto line = ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now()))) {
        if (*line == wanted)
            return true;
    }
    return false;
}

// Stops at end of output or at the deadline; everything read is kept in lines_.
void ChildProcess::ReadAll(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()))) {
    }
}

void ChildProcess::CloseInput() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
    int status = 0;
    // Polls every 20 ms. On timeout ended_ stays false, so the destructor kills the child; a child
    // ended by a signal is reaped but still gives -1.
    if (!fixtures::WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit,
                             std::chrono::milliseconds(20)))
        return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace enginetest
