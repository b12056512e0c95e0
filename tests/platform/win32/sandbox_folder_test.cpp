// The tests' sandbox folder goes however its process ends: with the object, and also when the
// process ends without unwinding (as a death test's child does through _exit, or a crash), but
// never while a process that made or inherited it still runs.
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

enum class ChildEnd { Exit, Kill };

// Makes a sandbox in a forked child that ends as told without unwinding; returns its path
// once the child has ended.
fs::path SandboxOfAChildThatEnds(ChildEnd end) {
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // Deliberately never destroyed: the process ends under it.
        auto* sandbox = new testsupport::SandboxFolder("harrowmere-sandbox-test");
        sandbox->Write("file", "content");
        const std::string path = sandbox->Path().string() + "\n";
        if (write(ends[1], path.data(), path.size()) != static_cast<ssize_t>(path.size()))
            ::_exit(2);
        if (end == ChildEnd::Kill)
            std::raise(SIGKILL);
        ::_exit(0);
    }
    close(ends[1]);
    std::string path;
    char c = 0;
    while (read(ends[0], &c, 1) == 1 && c != '\n')
        path += c;
    close(ends[0]);
    waitpid(child, nullptr, 0);
    return path;
}

TEST(SandboxFolder, GoesWithTheObject) {
    fs::path path;
    {
        testsupport::SandboxFolder sandbox("harrowmere-sandbox-test");
        path = sandbox.Path();
        sandbox.Write("file", "x");
        EXPECT_TRUE(fs::is_directory(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(SandboxFolder, GoesWhenItsProcessExitsWithoutUnwinding) {
    const fs::path path = SandboxOfAChildThatEnds(ChildEnd::Exit);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !fs::exists(path); })) << path;
}

TEST(SandboxFolder, GoesWhenItsProcessIsKilled) {
    const fs::path path = SandboxOfAChildThatEnds(ChildEnd::Kill);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !fs::exists(path); })) << path;
}

TEST(SandboxFolder, StaysWhileItsProcessRunsThoughAForkedChildEnds) {
    testsupport::SandboxFolder sandbox("harrowmere-sandbox-test");
    const pid_t child = fork();
    if (child == 0)
        ::_exit(0); // holds this process's sandbox too, and lets go of it without unwinding
    waitpid(child, nullptr, 0);
    // A sandbox of another child that ends goes, so removers act meanwhile; this process's
    // sandbox is still held by this process and must still be there.
    const fs::path other = SandboxOfAChildThatEnds(ChildEnd::Exit);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !fs::exists(other); }));
    EXPECT_TRUE(fs::is_directory(sandbox.Path()));
}

} // namespace
