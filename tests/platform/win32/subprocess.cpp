/*
 * Runs this same executable as a helper, with the helper mode added to the inherited environment
 * and its stdin and stdout wired to two pipes. The other members talk to the helper through those
 * pipes. ReadLine and ReadAll share buffered_, so text that ReadLine read past a newline comes
 * back from the next read. Wait reaps the child once and marks it gone, and the destructor kills
 * and reaps only a child not yet reaped.
 */
#include "subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Subprocess::Subprocess(const std::string& mode, const std::vector<std::string>& arguments) {
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps every pipe end out of the child except the two that the dup2 actions copy
    // onto stdin and stdout; dup2 clears the flag on the copy.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    // The mode variable goes after the inherited entries.
    environment.push_back(std::string(kHelperModeVariable) + "=" + mode);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // /proc/self/exe names the running executable, so the child is this same test binary.
    std::string program = "/proc/self/exe";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (auto& argument : argv)
        argp.push_back(argument.data());
    argp.push_back(nullptr);

    const int spawned =
        ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The child's ends were closed just above, so ReadAll sees end of file once the child exits,
    // and the child sees end of input after CloseInput.
    input_ = toChild[1];
    output_ = fromChild[0];
    if (spawned != 0)
        throw std::runtime_error("posix_spawn");
}

// A child not yet reaped is killed with SIGKILL and reaped, so a test that stops early leaves no
// helper running.
Subprocess::~Subprocess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    if (input_ >= 0)
        ::close(input_);
    if (output_ >= 0)
        ::close(output_);
}

std::string Subprocess::ReadLine() {
    for (;;) {
        const std::size_t newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        // An interrupted read is retried. End of file or an error returns whatever is buffered:
        // possibly nothing, or a last line without its newline.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            std::string rest = std::move(buffered_);
            buffered_.clear();
            return rest;
        }
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::string Subprocess::ReadAll() {
    for (;;) {
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
    std::string all = std::move(buffered_);
    buffered_.clear();
    return all;
}

void Subprocess::Write(const std::string& text) {
    if (input_ >= 0 && ::write(input_, text.data(), text.size()) < 0) {
        // the helper is gone; the test sees it in its output
    }
}

void Subprocess::CloseInput() {
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

void Subprocess::Kill(int signal) {
    if (pid_ > 0)
        ::kill(pid_, signal);
}

int Subprocess::Wait() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A signal death is reported as 128 plus the signal, as a shell does, so SIGKILL (9) gives
    // 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
