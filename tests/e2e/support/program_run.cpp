#include "e2e/support/program_run.h"

#include "support/child_process.h"
#include "support/text.h"
#include "support/wait.h"

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

using testsupport::WaitUntil;

namespace {

// The user id the program has inside its own user namespace when the test runs as root.
constexpr unsigned kOrdinaryUser = 1000;

// Writes the whole text to a /proc file; only system calls, as the forked child may make.
bool WriteProcFile(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

[[noreturn]] void FailInChild(const char* what) {
    if (::write(STDERR_FILENO, what, std::char_traits<char>::length(what)) < 0) {
        // Nothing more can be told.
    }
    ::_exit(127);
}

} // namespace

const std::string& ProgramPath() {
    static const std::string path = HARROWMERE_PATH;
    return path;
}

ProgramRun::ProgramRun(const std::vector<std::string>& arguments, const ProgramHome& home,
                       const std::filesystem::path& workingFolder) {
    const std::string& program = ProgramPath();
    static int runs = 0;
    log_ = home.Path() / ("program-" + std::to_string(++runs) + ".log");
    const std::string logPath = log_.string();
    const std::string folder = (workingFolder.empty() ? home.Home() : workingFolder).string();

    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envText = home.Environment();
    std::vector<char*> argv = testsupport::NullTerminated(argvText);
    std::vector<char*> envp = testsupport::NullTerminated(envText);

    // Everything the child needs is made before the fork: after it, only system calls.
    const bool asOrdinaryUser = ::geteuid() == 0;
    const std::string uidMap =
        std::to_string(kOrdinaryUser) + " " + std::to_string(::geteuid()) + " 1\n";
    const std::string gidMap =
        std::to_string(kOrdinaryUser) + " " + std::to_string(::getegid()) + " 1\n";

    // As root the child is made in a user namespace of its own by the clone itself: a fork
    // followed by unshare would need the child to have a single thread, which a sanitizer's
    // runtime does not leave it (it starts a thread of its own in a forked child).
    const unsigned long cloneFlags = SIGCHLD | (asOrdinaryUser ? CLONE_NEWUSER : 0UL);
    pid_ = static_cast<pid_t>(::syscall(SYS_clone, cloneFlags, nullptr, nullptr, nullptr, 0L));
    if (pid_ < 0)
        throw std::runtime_error("cannot start a process for " + program);
    if (pid_ == 0) {
        ::setpgid(0, 0);
        int output = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (output < 0 || input < 0)
            FailInChild("cannot open the program's log or input\n");
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        if (asOrdinaryUser) {
            if (!WriteProcFile("/proc/self/setgroups", "deny") ||
                !WriteProcFile("/proc/self/uid_map", uidMap) ||
                !WriteProcFile("/proc/self/gid_map", gidMap))
                FailInChild("cannot enter a user namespace as an ordinary user\n");
        }
        if (::chdir(folder.c_str()) != 0)
            FailInChild("cannot enter the working folder\n");
        ::execve(argv[0], argv.data(), envp.data());
        FailInChild("cannot execute the program\n");
    }
    // Set here too, so the group exists before any signal is sent to it.
    ::setpgid(pid_, pid_);
}

ProgramRun::~ProgramRun() {
    Stop();
}

bool ProgramRun::Reap() {
    if (ended_)
        return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = status;
    }
    return ended_;
}

bool ProgramRun::Running() {
    return !Reap();
}

std::optional<int> ProgramRun::WaitForExit(std::chrono::milliseconds limit) {
    if (!WaitUntil([this] { return Reap(); }, limit))
        return std::nullopt;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void ProgramRun::Stop() {
    if (Reap())
        return;
    ::kill(-pid_, SIGTERM);
    if (WaitUntil([this] { return Reap(); }, std::chrono::seconds(10)))
        return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    ended_ = true;
}

std::string ProgramRun::Output() const {
    return "--- output of the program (" + log_.filename().string() + ") ---\n" +
           testsupport::ReadFileText(log_);
}

} // namespace e2e
