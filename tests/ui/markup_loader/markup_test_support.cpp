/*
 * Records, in one shared log and in call order, the connection calls that the markup loader makes
 * on a window component and on the connectors it hands out. Because every connector shares its
 * window's log, the window's entries and each scope's entries interleave exactly as the calls were
 * made. MarkupTest sets the fixtures as the application folder for each test and releases its
 * windows afterwards.
 */
#include "markup_test_support.h"

#include "xaml/markup_uri.h"

namespace markup_test {

void RecordingConnector::Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) {
    log_->push_back("S" + std::to_string(scope_) + ".Connect " + std::to_string(id));
    targets.push_back(target);
}

rt::com_ptr<xaml::IComponentConnector>
RecordingConnector::GetBindingConnector(std::int32_t id, const rt::com_ptr<rt::IInspectable>&) {
    log_->push_back("S" + std::to_string(scope_) + ".GetBindingConnector " + std::to_string(id));
    return nullptr;
}

RecordingWindow::RecordingWindow(std::set<int> ids) : scopeIds(std::move(ids)) {}

void RecordingWindow::Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) {
    log->push_back("Connect " + std::to_string(id));
    connected.emplace_back(id, target);
}

rt::com_ptr<xaml::IComponentConnector>
RecordingWindow::GetBindingConnector(std::int32_t id, const rt::com_ptr<rt::IInspectable>&) {
    log->push_back("GetBindingConnector " + std::to_string(id));
    if (!scopeIds.contains(id))
        return nullptr;
    // Scope numbers start at 1 and follow the order in which connectors are handed out. Only ids
    // in scopeIds get a connector; any other id gets null.
    auto connector = rt::make_self<RecordingConnector>(log, static_cast<int>(scopes.size()) + 1);
    scopes.push_back(connector);
    return connector.as<xaml::IComponentConnector>();
}

void RecordingWindow::DropRecords() {
    connected.clear();
    scopes.clear();
}

// The search runs from the newest record back, so when one id connects more than once the latest
// target wins.
rt::com_ptr<rt::IInspectable> RecordingWindow::Element(int id) const {
    for (auto it = connected.rbegin(); it != connected.rend(); ++it)
        if (it->first == id)
            return it->second;
    return nullptr;
}

void MarkupTest::SetUp() {
    xaml::SetAppxFolder(MARKUP_TEST_FIXTURES);
}

void MarkupTest::TearDown() {
    // Records are dropped first so that releasing windows_ can actually free each window. The
    // folder is then reset for anything that runs outside the fixture.
    for (const auto& window : windows_)
        window->DropRecords();
    windows_.clear();
    xaml::SetAppxFolder({});
}

rt::com_ptr<RecordingWindow> MarkupTest::NewWindow(std::set<int> scopeIds) {
    windows_.push_back(rt::make_self<RecordingWindow>(std::move(scopeIds)));
    return windows_.back();
}

std::string Fixture(const std::string& name) {
    return std::string(MARKUP_TEST_FIXTURES) + "/" + name;
}

} // namespace markup_test
