// A Resizer shown in a window next to another element, and pointer events delivered to either
// as the presenter delivers them.
#pragma once

#include "shell/resizer.h"
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace resizer_test {

// Members are public so that tables of cases can act on the fixture.
class ShownResizer : public ::testing::Test {
  public:
    void SetUp() override {
        window = rt::make_self<xaml::Window>();
        root = rt::make_self<xaml::Grid>();
        resizer = rt::make_self<Resizer>();
        other = rt::make_self<xaml::Grid>();
        root->Children()->Append(resizer);
        root->Children()->Append(other);
        window->Content(root);
    }

    // Delivers one pointer event at a window position to the element it hits (or to the
    // element holding the pointer's capture) and returns its arguments.
    rt::com_ptr<xaml::PointerRoutedEventArgs> Send(xaml::UIElement* hit,
                                                   xaml::PointerEventKind kind, xaml::Point at,
                                                   const rt::com_ptr<xaml::Pointer>& pointer) {
        auto args = rt::make_self<xaml::PointerRoutedEventArgs>(pointer, at);
        xaml::UIElement::DeliverPointerEvent(hit, kind, args);
        return args;
    }
    rt::com_ptr<xaml::PointerRoutedEventArgs> Mouse(xaml::PointerEventKind kind, xaml::Point at) {
        return Send(resizer.get(), kind, at, mouse);
    }

    testsupport::PrivateDesktopFolders runtimeFolder;
    rt::com_ptr<xaml::Window> window;
    rt::com_ptr<xaml::Grid> root;
    rt::com_ptr<Resizer> resizer;
    rt::com_ptr<xaml::Grid> other;
    rt::com_ptr<xaml::Pointer> mouse =
        rt::make_self<xaml::Pointer>(1u, xaml::PointerDeviceType::Mouse);
};

} // namespace resizer_test
