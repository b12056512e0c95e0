#include "support/sandbox_folder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

extern char** environ;

namespace testsupport {

namespace {

// The remover: a shell that puts a subshell of its own in the background and ends at once,
// so the subshell belongs to no test process (no zombie, no wait) and, in a session of its
// own, outlives a kill of the test's process group. The subshell reads the sandbox's pipe
// (the shell's standard input, kept as descriptor 3, since a background list reads from
// /dev/null) until every writer has gone, then deletes the folder, which is gone already when
// the sandbox's destructor ran.
constexpr char kRemoverScript[] = "exec 3<&0; (cat <&3 >/dev/null; exec rm -rf -- \"$1\" 3<&-) &";

// Starts the remover of `folder` on the read end of a new pipe and returns the write end
// (close-on-exec), or -1 when no remover could be started: the folder then goes only with
// the object, as it would without one.
int StartRemover(const std::string& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Holding none of the test's other descriptors (its output pipes, a death test's pipe)
    // keeps the remover from delaying whoever waits for them to close.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char shell[] = "/bin/sh";
    char option[] = "-c";
    char script[sizeof kRemoverScript];
    std::copy(std::begin(kRemoverScript), std::end(kRemoverScript), script);
    char name[] = "harrowmere-sandbox-remover";
    std::string path = folder;
    char* arguments[] = {shell, option, script, name, path.data(), nullptr};
    pid_t shellPid = -1;
    const int spawned = posix_spawn(&shellPid, shell, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        return -1;
    }
    // The shell ends as soon as its subshell is in the background.
    while (waitpid(shellPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ends[1];
}

} // namespace

SandboxFolder::SandboxFolder(std::string_view tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
    removerPipe_ = StartRemover(pattern);
}

SandboxFolder::~SandboxFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (removerPipe_ >= 0)
        close(removerPipe_);
}

std::filesystem::path SandboxFolder::Sub(const std::string& name) const {
    const std::filesystem::path sub = path_ / name;
    std::filesystem::create_directories(sub);
    return sub;
}

std::filesystem::path SandboxFolder::Write(const std::string& name,
                                           std::string_view content) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    return file;
}

} // namespace testsupport
