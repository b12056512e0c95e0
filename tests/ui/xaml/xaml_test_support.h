// Shared helpers of the xaml element-model tests.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace xaml_test {

// A private runtime folder for the windows a test makes, removed afterwards.
class PrivateRuntimeFolder {
  public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

  private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// Pumps the calling thread's message queue until `done` holds (or a generous
// safety limit passes, so a fault fails the test instead of hanging it).
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace xaml_test
