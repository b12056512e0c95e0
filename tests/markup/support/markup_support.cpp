/*
 * Shared helpers for the markup tests. A test window logs each Connect and GetBindingConnector
 * call before passing it to its base, CodeOf turns a thrown error into its HRESULT, lookup helpers
 * flag missing types and members as test failures, and a fixture installs the markup loader and
 * glue and sets the app folder before each test, then clears the folder afterward.
 */
#include "markup_support.h"

#include "markup/glue_hooks.h"
#include "xaml/markup_loader.h"
#include "xaml/markup_uri.h"

namespace markuptest {

TestWindow::TestWindow(bool load, Log logTo) : log(std::move(logTo)) {
    if (load)
        InitializeComponent();
}

void TestWindow::Connect(std::int32_t id, const Object& target) {
    log->push_back("Connect " + std::to_string(id));
    // Id 1 is the window itself, which must not keep itself alive.
    if (id != 1)
        elements[id] = target;
    MainWindowT::Connect(id, target);
}

rt::com_ptr<xaml::IComponentConnector> TestWindow::GetBindingConnector(std::int32_t id,
                                                                       const Object& target) {
    log->push_back("GetBindingConnector " + std::to_string(id));
    return MainWindowT::GetBindingConnector(id, target);
}

rt::HRESULT CodeOf(const std::function<void()>& action) {
    try {
        action();
        return rt::S_OK;
    } catch (...) {
        // Only works inside the catch, where to_hresult maps the active exception to its code.
        return rt::to_hresult();
    }
}

rt::com_ptr<xaml::IXamlType> ProviderTest::Type(std::u16string_view name) {
    rt::com_ptr<xaml::IXamlType> type = provider->GetXamlTypeByName(name);
    EXPECT_TRUE(type) << Narrow(name);
    return type;
}

rt::com_ptr<xaml::IXamlMember> ProviderTest::Member(std::u16string_view longName) {
    rt::com_ptr<xaml::IXamlMember> member = provider->GetMemberByLongName(longName);
    EXPECT_TRUE(member) << Narrow(longName);
    return member;
}

void MarkupGlueTest::SetUp() {
    // The loader and glue are installed before the app folder is set, and TearDown clears only the
    // folder.
    xaml::InstallMarkupLoader();
    markup::InstallGlue();
    xaml::SetAppxFolder(MARKUP_GLUE_PROGRAM_MARKUP);
}

void MarkupGlueTest::TearDown() {
    xaml::SetAppxFolder({});
}

} // namespace markuptest
