// A window content holding every element kind the presenter draws, built by
// hand, with references to each part.
#pragma once

#include "qt/desktop.h"
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace qt_test {

struct IDragBar : rt::IInspectable {
    // The identity is computed at compile time from the name string, so every reference to this
    // interface gets the same value.
    static constexpr rt::guid iid = rt::guid_from_name("QtTest.IDragBar");

  protected:
    // Protected and non-virtual, so nobody can delete the object through an interface pointer; its
    // lifetime is left to the reference counting of the runtime base.
    ~IDragBar() = default;
};

// A splitter-like control: press captures the pointer, moves widen a column,
// release gives the capture back.
class DragBar final : public rt::composes<DragBar, xaml::Control, IDragBar,
                                          rt::overrides<xaml::IControlOverrides>> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"QtTest.DragBar";
    DragBar();

    // The presenter calls these three overrides on pointer input; the input test expects calls to
    // read exactly pressed, moved, released for one press-drag-release.
    void OnPointerPressed(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;
    void OnPointerMoved(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;
    void OnPointerReleased(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override;

    rt::com_ptr<xaml::ColumnDefinition> column; // the column the drag widens
    // The name of each override, appended in the order it was called.
    std::vector<std::string> calls;
    // Pointer positions seen by the overrides; the input test compares them with the press point
    // mapped into the top-level window, so they are window coordinates.
    std::vector<xaml::Point> positions;
    // The input test expects this to be true right after the press, before any move.
    bool captured = false;

  private:
    bool dragging_ = false;
    // A float to match the X of xaml::Point, while the width below is a double like a column's
    // ActualWidth.
    float start_ = 0;
    double startWidth_ = 0;
};

// Holds references to the parts of the built tree, so tests reach each element directly instead of
// searching the tree for it.
struct EveryElement {
    rt::com_ptr<xaml::Grid> root;
    rt::com_ptr<xaml::ColumnDefinition> fixedColumn;
    rt::com_ptr<xaml::ColumnDefinition> autoColumn;
    rt::com_ptr<xaml::ColumnDefinition> starColumn;
    rt::com_ptr<xaml::MenuBar> menuBar;
    rt::com_ptr<xaml::MenuFlyoutItem> openItem;
    rt::com_ptr<xaml::StackPanel> side;
    rt::com_ptr<xaml::TextBlock> title;
    rt::com_ptr<xaml::TextBox> search;
    rt::com_ptr<xaml::Button> button;
    rt::com_ptr<xaml::CheckBox> check;
    rt::com_ptr<xaml::ComboBox> languages;
    rt::com_ptr<xaml::RadioButtons> theme;
    rt::com_ptr<xaml::ProgressBar> busy;
    rt::com_ptr<xaml::ProgressBar> progress;
    rt::com_ptr<xaml::InfoBar> info;
    rt::com_ptr<xaml::Rectangle> mark;
    rt::com_ptr<DragBar> splitter;
    rt::com_ptr<xaml::ListView> list;
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<rt::IInspectable>>> rows;
    rt::com_ptr<xaml::ContentDialog> dialog;
    rt::com_ptr<xaml::TextBox> dialogInput;
    rt::com_ptr<xaml::MenuFlyout> flyout;
    rt::com_ptr<xaml::MenuFlyoutItem> flyoutItem;
    rt::com_ptr<xaml::ContentControl> frame;
};

// The tests rely on what this builds: a list showing two rows, a menu bar whose first entry reads
// File, a flyout of two items whose second reads Dark, a three-language choice starting at the
// first, three theme radio buttons, and a dialog whose content is a StackPanel holding
// dialogInput.
EveryElement BuildEveryElement();

// A test with the desktop session attached and a shown window whose content is
// every element.
class PresentedTreeTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The top-level widget presented for window_; once the window has closed the presenter returns
    // null here.
    QWidget* Top() { return session_->Presenter().WindowWidgetOf(*window_); }
    // Can return null when the element has no widget yet, which is why the tests check before
    // using it.
    QWidget* WidgetOf(const xaml::DependencyObject& element) {
        return session_->Presenter().WidgetOf(element);
    }

    // Declared before session_, so the folders are destroyed after the session, since members are
    // destroyed in reverse order.
    testsupport::PrivateDesktopFolders folders_;
    std::unique_ptr<qt::DesktopSession> session_;
    EveryElement e_;
    rt::com_ptr<xaml::Window> window_;
};

} // namespace qt_test
