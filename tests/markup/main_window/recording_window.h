// The program's own markup loaded into the glue's test window (markuptest::TestWindow), which
// keeps every connected element by ConnectionId, logs its handlers and the bindings' writes,
// and answers IMainWindow from a stand-in; English UI texts.
#pragma once

#include "markup_support.h"
#include "shell/support/window_fixture.h"

#include "core/ui_strings.h"

namespace windowtest {

using markuptest::TestWindow;

class RecordingWindowTest : public ::testing::Test {
  public:
    RecordingWindowTest() { g_languageId = 9; }

    // The element of a ConnectionId as T (a failure of the test when none was connected).
    template <typename T> rt::com_ptr<T> Element(std::int32_t id) {
        const auto found = window->elements.find(id);
        EXPECT_NE(found, window->elements.end()) << id;
        return found == window->elements.end() ? nullptr : found->second.as<T>();
    }
    // The texts a ConnectionId's element shows in a text property.
    std::u16string TextOf(std::int32_t id, const xaml::DependencyPropertyRef& property) {
        return rt::unbox_value_or<rt::hstring>(
                   Element<xaml::DependencyObject>(id)->GetValue(property), rt::hstring())
            .str();
    }

    testsupport::PrivateDesktopFolders desktop;
    MarkupFolderScope markupFolder;
    rt::com_ptr<WindowApp> app = rt::make_self<WindowApp>(std::nullopt);
    rt::com_ptr<TestWindow> window = rt::make_self<TestWindow>();
};

} // namespace windowtest
