// A test with the whole engine running: its own environment (English texts), the session, a
// recording main window made on the test's thread (the UI thread) and the engine thread.
#pragma once

#include "core/session.h"
#include "core/settings.h"
#include "engine/support/engine_harness.h"
#include "engine/support/test_window.h"

#include <gtest/gtest.h>

namespace enginetest {

class WindowedEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StoreSetting(SETTING_LANG, "9");
        StartSession();
        window = TestMainWindow::Create();
        StartEngine(window.as<IMainWindow>());
        ASSERT_TRUE(WaitUntilEngineCycles());
    }
    // The engine lets its window reference go when it ends: that must happen before the
    // test's own reference, the last one, goes on this (the window's) thread.
    void TearDown() override { StopEngine(); }

    EngineEnvironment environment;
    rt::com_ptr<TestMainWindow> window;
};

} // namespace enginetest
