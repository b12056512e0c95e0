/*
 * Gives each test its own runtime folder by pointing XDG_RUNTIME_DIR at a fresh temporary
 * directory for the lifetime of the object. On destruction it restores the earlier value or unsets
 * the variable, then deletes the directory. PumpUntil runs the calling thread's message queue
 * until a condition holds or a time limit passes.
 */
#include "xaml_test_support.h"

#include "win32/message_loop.h"

#include <cstdlib>
#include <filesystem>

namespace xaml_test {

// Any earlier value is saved first so the destructor can put it back. mkdtemp replaces the XXXXXX
// in place, which is why the writable buffer of `pattern` is passed.
PrivateRuntimeFolder::PrivateRuntimeFolder() {
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "xaml-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        m_path = made;
    setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
}

// The error_code overload of remove_all keeps a failed deletion from throwing out of the
// destructor. Deletion is skipped when no folder was made.
PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    if (m_hadPrevious)
        setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

// The condition is tested before each wait, so a condition that already holds returns true at
// once. Each round waits up to 50 ms for work and then runs what is pending. The limit is checked
// only between rounds, so the function returns false slightly after it.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto queue = win32::ThreadMessageQueue::ForCurrentThread();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        queue->WaitForWork(std::chrono::milliseconds(50));
        queue->PumpPending();
    }
    return true;
}

} // namespace xaml_test
