// Starts the peer program with its standard input and output connected to pipes.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class PeerProcess {
  public:
    explicit PeerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), WINDOWING_PEER);
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = ::fdopen(out[0], "r");
    }
    ~PeerProcess() {
        CloseInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (output_)
            std::fclose(output_);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return pid_ > 0 && output_; }

    // One line of the peer's output, without its line break; empty at the end.
    std::string ReadLine() {
        char buffer[512];
        if (!output_ || !std::fgets(buffer, sizeof buffer, output_))
            return {};
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return line;
    }

    void CloseInput() {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
    }

    // The exit code, or -1 when it did not exit normally.
    int Wait() {
        if (pid_ <= 0)
            return exitCode_;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

    // Sends the signal to the peer.
    void Signal(int signal) {
        if (pid_ > 0)
            ::kill(pid_, signal);
    }

    void Kill() {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        Wait();
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
    int exitCode_ = -1;
};
