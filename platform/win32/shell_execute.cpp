/*
 * Implements ShellExecuteExW with posix_spawn. It checks the structure, accepts only a null verb,
 * "open" or "runas", and builds argv from the file and its parameters split by the Windows
 * command-line rules; "runas" puts the elevation launcher in front and searches PATH for it. Each
 * started child is wrapped in a ProcessObject, a waitable that reaps it with waitpid; the handle
 * table holds it when SEE_MASK_NOCLOSEPROCESS asks for a handle, and GetExitCodeProcess reads its
 * exit code under the wait lock. A ProcessObject dropped before its child ends leaves a detached
 * thread to collect it.
 */
#include "win32/shell.h"

#include "win32/command_line.h"
#include "win32/errors.h"
#include "win32/mutex_object.h"
#include "win32/text.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace win32 {

namespace {

// Guards g_launcher; empty means the default pkexec.
std::mutex g_launcherMutex;
std::string g_launcher;

std::string ElevationLauncher() {
    std::lock_guard lock(g_launcherMutex);
    return g_launcher.empty() ? std::string("pkexec") : g_launcher;
}

// A started child process. Waits on it poll, since it ends outside this process.
class ProcessObject : public detail::Waitable {
  public:
    explicit ProcessObject(pid_t pid) : pid_(pid) {}
    ~ProcessObject() override {
        // Non-blocking check first; a child still running is collected by a detached thread that
        // blocks in waitpid.
        if (!Reap(/*block=*/false)) {
            // Collect the child when it ends, so it leaves no zombie behind.
            const pid_t pid = pid_;
            std::thread([pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

    // Signaled once the child has been reaped; WNOHANG keeps this from blocking.
    bool IsAvailableTo(DWORD) override { return Reap(/*block=*/false); }
    bool Take(DWORD) override { return false; }
    bool ChangesOutsideProcess() const override { return true; }

    // With the wait lock held: the exit code, or STILL_ACTIVE.
    DWORD ExitCode() { return Reap(/*block=*/false) ? exitCode_ : STILL_ACTIVE; }

  private:
    bool Reap(bool block) {
        // A reaped pid cannot be waited on again, so the cached result is used.
        if (ended_)
            return true;
        int status = 0;
        pid_t result;
        do {
            result = waitpid(pid_, &status, block ? 0 : WNOHANG);
        } while (result < 0 && errno == EINTR);
        // With WNOHANG, 0 means the child is still running.
        if (result == 0)
            return false;
        ended_ = true;
        // A waitpid error counts as ended, with exit code 0.
        if (result < 0)
            exitCode_ = 0; // someone else collected it
        else if (WIFEXITED(status))
            exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            exitCode_ = 128u + static_cast<DWORD>(WTERMSIG(status));
        return true;
    }

    pid_t pid_;
    bool ended_ = false;
    DWORD exitCode_ = 0;
};

// Splits parameters by the Windows command-line rules (as the arguments that
// follow a program on a command line).
std::vector<std::string> SplitParameters(const std::u16string& parameters) {
    // A placeholder program name goes first so the parameters are split as the arguments after a
    // program, and element 0 is dropped; `"a b" c` gives "a b" and "c".
    auto arguments = detail::SplitCommandLine(u"program " + parameters);
    std::vector<std::string> result;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        result.push_back(Utf16ToUtf8(arguments[i]));
    return result;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

bool VerbIs(LPCWSTR verb, const char16_t* name) {
    // Exact, case-sensitive match; a null verb matches nothing.
    return verb != nullptr && std::u16string(verb) == name;
}

// Owns the file actions of one spawn.
class SpawnActions {
  public:
    // Initialized on construction and destroyed with the object, so each return path releases the
    // actions.
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

void SetElevationLauncherForTesting(std::string launcher) {
    std::lock_guard lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared once the size checks out, so later failures leave both null.
    info->hProcess = nullptr;
    info->hInstApp = nullptr;
    if (info->lpFile == nullptr || info->lpFile[0] == u'\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::string file = Utf16ToUtf8(info->lpFile);
    const bool elevated = VerbIs(info->lpVerb, u"runas");
    // A null verb counts as "open"; every other verb fails.
    if (!elevated && info->lpVerb != nullptr && !VerbIs(info->lpVerb, u"open")) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return FALSE;
    }
    if (!elevated && !IsExecutableFile(file)) {
        // A path that exists but is not an executable regular file gives ERROR_NO_ASSOCIATION; a
        // missing path gives ERROR_FILE_NOT_FOUND.
        SetLastError(access(file.c_str(), F_OK) == 0 ? ERROR_NO_ASSOCIATION : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }

    std::vector<std::string> arguments;
    // For "runas" the launcher is argv[0] and the target its first argument; the target itself is
    // not checked here.
    if (elevated)
        arguments.push_back(ElevationLauncher());
    arguments.push_back(file);
    if (info->lpParameters != nullptr)
        for (auto& parameter : SplitParameters(info->lpParameters))
            arguments.push_back(std::move(parameter));
    // argv points into arguments, which stay alive until the spawn returns.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnActions actions;
    std::string directory;
    // An empty directory string is treated like null: the current folder.
    if (info->lpDirectory != nullptr && info->lpDirectory[0] != u'\0') {
        directory = Utf16ToUtf8(info->lpDirectory);
        // The change of folder happens in the child before exec.
        posix_spawn_file_actions_addchdir_np(actions.get(), directory.c_str());
    }
    pid_t pid = 0;
    const int error =
        elevated ? posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ)
                 : posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
    if (error != 0) {
        // ENOENT maps to ERROR_FILE_NOT_FOUND; other errors go through ErrorFromErrno.
        SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(error));
        return FALSE;
    }
    // Always created; without SEE_MASK_NOCLOSEPROCESS it is dropped on return and its destructor
    // takes care of reaping.
    auto process = std::make_shared<ProcessObject>(pid);
    if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0)
        info->hProcess = detail::InsertHandle(std::move(process));
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(42));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    const auto object = detail::LookupHandleAs<ProcessObject>(process);
    if (!object || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // ExitCode requires the wait lock to be held.
    std::lock_guard lock(detail::WaitLock());
    *exitCode = object->ExitCode();
    return TRUE;
}

} // namespace win32
