// Shared parts of the markup loader tests: a window component that records
// every connection call in order, the connectors it hands out, a private
// runtime folder for the windows, and the fixture folder as "ms-appx:///".
#pragma once

#include "xaml/markup_connector.h"
#include "xaml/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace markup_test {

using Log = std::shared_ptr<std::vector<std::string>>;

// A connector returned by the window for a binding scope: logs
// "S<scope>.Connect <id>".
class RecordingConnector final
    : public rt::implements<RecordingConnector, xaml::IComponentConnector> {
  public:
    RecordingConnector(Log log, int scope) : m_log(std::move(log)), m_scope(scope) {}
    void Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;
    rt::com_ptr<xaml::IComponentConnector>
    GetBindingConnector(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;
    std::vector<rt::com_ptr<rt::IInspectable>> targets;

  private:
    Log m_log;
    int m_scope;
};

// The component: a window that logs "Connect <id>" and "GetBindingConnector
// <id>", keeps every connected element by id, and answers a new
// RecordingConnector for the ids in `scopeIds`.
class RecordingWindow final
    : public rt::composes<RecordingWindow, xaml::Window, xaml::IComponentConnector> {
  public:
    explicit RecordingWindow(std::set<int> scopeIds = {});
    void Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;
    rt::com_ptr<xaml::IComponentConnector>
    GetBindingConnector(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;

    Log log = std::make_shared<std::vector<std::string>>();
    std::vector<std::pair<int, rt::com_ptr<rt::IInspectable>>> connected;
    std::vector<rt::com_ptr<RecordingConnector>> scopes;
    std::set<int> scopeIds;

    // The element connected under `id` (the last one), or null.
    rt::com_ptr<rt::IInspectable> Element(int id) const;
};

// Per test: a private runtime folder for windows, and the fixtures as the
// application folder.
class MarkupTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string m_runtimeFolder;
};

// The path of a fixture file.
std::string Fixture(const std::string& name);

} // namespace markup_test
