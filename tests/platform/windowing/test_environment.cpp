// Every test process gets a private desktop of its own, so windows of test processes running
// side by side never see each other; the peer processes it starts inherit it.
#include "support/desktop_folders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PrivateDesktop : public ::testing::Environment {
  public:
    void SetUp() override {
        folders_ = std::make_unique<testsupport::PrivateDesktopFolders>("windowing-test");
    }
    void TearDown() override { folders_.reset(); }

  private:
    std::unique_ptr<testsupport::PrivateDesktopFolders> folders_;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PrivateDesktop);

} // namespace
