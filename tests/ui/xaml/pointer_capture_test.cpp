// A custom control that composes Control and follows a mouse drag, as a
// splitter does: press captures the pointer, moves change its value, release
// gives the capture back.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A marker interface whose iid is derived from a name. The protected destructor stops deletion
// through this interface.
struct IDragBar : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Test.IDragBar");

  protected:
    ~IDragBar() = default;
};

// DragBar composes Control with IDragBar and three override interfaces, so the base class calls
// the On… methods below.
class DragBar final
    : public rt::composes<DragBar, xaml::Control, IDragBar, rt::overrides<xaml::IControlOverrides>,
                          rt::overrides<xaml::IFrameworkElementOverrides>,
                          rt::overrides<xaml::IUIElementOverrides>> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Test.DragBar";
    // The default style key is the class-name string. The template test keys a Style resource with
    // this same string, and that Style supplies the control's template.
    DragBar() { DefaultStyleKey(rt::box_value(u"Test.DragBar")); }

    // Logs the name of each override in call order, including overrides that do nothing else.
    std::vector<std::string> calls;
    bool dragging = false;
    float value = 0;
    bool templateApplied = false;

    // Calls the base first, then records the call, keeps the "thumb" template part and sets a
    // SizeWestEast cursor, which the drag test checks.
    void OnApplyTemplate() override {
        Control::OnApplyTemplate();
        templateApplied = true;
        thumb = GetTemplateChild(u"thumb");
        ProtectedCursor(
            xaml::InputSystemCursor::Create(xaml::InputSystemCursorShape::SizeWestEast));
    }
    // Every press is logged, but only a mouse starts a drag. start_ holds the window-relative
    // position, captured keeps the result of CapturePointer, and Handled is set only on the mouse
    // path, which the touch test depends on.
    void OnPointerPressed(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override {
        Control::OnPointerPressed(e);
        calls.push_back("pressed");
        if (e->Pointer()->PointerDeviceType() != xaml::PointerDeviceType::Mouse)
            return;
        dragging = true;
        start_ = e->GetCurrentPoint(nullptr)->Position();
        captured = CapturePointer(e->Pointer());
        e->Handled(true);
    }
    // Adds the X change since the last point, then moves start_ to the current point. For example,
    // a press at 100, a move to 130 (+30) and a move to 120 (−10) leave value at 20.
    void OnPointerMoved(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override {
        Control::OnPointerMoved(e);
        calls.push_back("moved");
        if (!dragging)
            return;
        const xaml::Point p = e->GetCurrentPoint(nullptr)->Position();
        value += p.X - start_.X;
        start_ = p;
        e->Handled(true);
    }
    // Releases capture only during a drag. The drag test expects "capture lost" to follow
    // "released", at which point dragging is already false.
    void OnPointerReleased(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override {
        Control::OnPointerReleased(e);
        calls.push_back("released");
        if (dragging) {
            dragging = false;
            ReleasePointerCapture(e->Pointer());
            e->Handled(true);
        }
    }
    void OnTapped(const rt::com_ptr<xaml::TappedRoutedEventArgs>& e) override {
        Control::OnTapped(e);
        calls.push_back("tapped");
    }
    // Clears dragging, so any later move without a new press leaves value unchanged.
    void OnPointerCaptureLost(const rt::com_ptr<xaml::PointerRoutedEventArgs>& e) override {
        Control::OnPointerCaptureLost(e);
        calls.push_back("capture lost");
        dragging = false;
    }
    bool captured = false;
    // What OnApplyTemplate found of the template's parts.
    rt::com_ptr<xaml::DependencyObject> thumb;

  private:
    // The last pointer position seen during a drag, and the base for the next delta.
    xaml::Point start_;
};

class PointerCaptureTest : public ::testing::Test {
  protected:
    // The bar is child 0 and `other` is child 1. The leaving-the-tree test removes index 0 to take
    // the bar out. Setting the window content shows the tree.
    void SetUp() override {
        window = rt::make_self<xaml::Window>();
        root = rt::make_self<xaml::Grid>();
        bar = rt::make_self<DragBar>();
        other = rt::make_self<xaml::Grid>();
        root->Children()->Append(bar);
        root->Children()->Append(other);
        window->Content(root);
    }
    // Delivers an event for the fixture's mouse to `hit` at (x, 10). Only X affects DragBar.
    void Send(xaml::UIElement* hit, xaml::PointerEventKind kind, float x) {
        xaml::UIElement::DeliverPointerEvent(
            hit, kind, rt::make_self<xaml::PointerRoutedEventArgs>(mouse, xaml::Point{x, 10}));
    }

    testsupport::PrivateDesktopFolders runtimeFolder;
    rt::com_ptr<xaml::Window> window;
    rt::com_ptr<xaml::Grid> root;
    rt::com_ptr<DragBar> bar;
    rt::com_ptr<xaml::Grid> other;
    // The mouse has pointer id 1, which is the id PointerCaptureOwner(1) queries.
    rt::com_ptr<xaml::Pointer> mouse =
        rt::make_self<xaml::Pointer>(1u, xaml::PointerDeviceType::Mouse);
};

TEST_F(PointerCaptureTest, ADragFollowsThePointerWhileCapturedAndEndsOnRelease) {
    EXPECT_TRUE(bar->templateApplied) << "the template is applied when the control is shown";
    auto cursor = bar->Cursor().try_as<xaml::InputSystemCursor>();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->CursorShape(), xaml::InputSystemCursorShape::SizeWestEast);

    Send(bar.get(), xaml::PointerEventKind::Pressed, 100);
    EXPECT_TRUE(bar->captured);
    EXPECT_TRUE(bar->HasPointerCapture(*mouse));
    // Moves over another element still reach the capturing control.
    Send(other.get(), xaml::PointerEventKind::Moved, 130);
    Send(other.get(), xaml::PointerEventKind::Moved, 120);
    EXPECT_FLOAT_EQ(bar->value, 20);
    Send(other.get(), xaml::PointerEventKind::Released, 120);
    EXPECT_FALSE(bar->HasPointerCapture(*mouse));
    // After the release, no element owns pointer 1, and a later move sent to `other` leaves value
    // at 20.
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(1));
    EXPECT_EQ(bar->calls,
              (std::vector<std::string>{"pressed", "moved", "moved", "released", "capture lost"}));
    // Without capture, moves elsewhere no longer reach it.
    Send(other.get(), xaml::PointerEventKind::Moved, 300);
    EXPECT_FLOAT_EQ(bar->value, 20);
}

TEST(ControlTemplate, TheStyleKeyedByTheDefaultStyleKeyGivesTheControlItsTemplate) {
    testsupport::PrivateDesktopFolders runtimeFolder;
    auto window = rt::make_self<xaml::Window>();
    auto root = rt::make_self<xaml::Grid>();
    int made = 0;
    // `made` counts how many times the template's factory runs. It must run exactly once, when the
    // control is shown.
    auto look = rt::make_self<xaml::ControlTemplate>([&made] {
        ++made;
        auto border = rt::make_self<xaml::Grid>();
        auto thumb = rt::make_self<xaml::Rectangle>();
        thumb->Name(u"thumb");
        border->Children()->Append(thumb);
        return rt::com_ptr<xaml::UIElement>(border);
    });
    auto style = rt::make_self<xaml::Style>(xaml::MetadataType(u"Test.DragBar"));
    style->Setters()->Append(
        rt::make_self<xaml::Setter>(xaml::Control::TemplateProperty(), rt::box_value(look)));
    style->Setters()->Append(
        rt::make_self<xaml::Setter>(xaml::FrameworkElement::WidthProperty(), rt::box_value(6.0)));
    root->Resources()->Insert(rt::box_value(u"Test.DragBar"), rt::box_value(style));

    auto bar = rt::make_self<DragBar>();
    // The local width of 8 must win over the style's 6 until ClearValue removes it.
    bar->Width(8.0);
    root->Children()->Append(bar);
    EXPECT_FALSE(bar->templateApplied) << "not before the control is shown";
    window->Content(root);
    EXPECT_TRUE(bar->templateApplied);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(bar->thumb.try_as<xaml::Rectangle>()) << "OnApplyTemplate finds the parts";
    EXPECT_EQ(bar->Width(), 8.0) << "a local value wins over the style's";
    bar->ClearValue(xaml::FrameworkElement::WidthProperty());
    EXPECT_EQ(bar->Width(), 6.0) << "the style's value shows once the local one is gone";
    // The thumb is named inside the template's scope, so a lookup from root misses it, while
    // OnApplyTemplate still finds it.
    EXPECT_FALSE(root->FindName(u"thumb")) << "template parts stay in the template's scope";
    // A second ApplyTemplate returns false, because the template has already been applied.
    EXPECT_FALSE(bar->ApplyTemplate()) << "a template is applied once";
}

TEST_F(PointerCaptureTest, ACaptureTakenByAnotherElementEndsTheDrag) {
    Send(bar.get(), xaml::PointerEventKind::Pressed, 0);
    ASSERT_TRUE(bar->dragging);
    // Another element taking the same pointer must take the capture away from the bar, which then
    // receives OnPointerCaptureLost and ends its drag.
    EXPECT_TRUE(other->CapturePointer(mouse));
    EXPECT_FALSE(bar->dragging);
    EXPECT_EQ(bar->calls.back(), "capture lost");
}

TEST_F(PointerCaptureTest, LeavingTheTreeLosesTheCaptureAndEndsTheDrag) {
    Send(bar.get(), xaml::PointerEventKind::Pressed, 0);
    ASSERT_TRUE(bar->HasPointerCapture(*mouse));
    // Removing the bar from the tree is expected to end its capture and its drag.
    root->Children()->RemoveAt(0);
    EXPECT_FALSE(bar->dragging);
    EXPECT_EQ(bar->calls.back(), "capture lost");
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(1));
    // Back in the tree, a move without a new press changes nothing.
    root->Children()->Append(bar);
    // dragging is false after the capture loss, so this move leaves value at 0.
    Send(bar.get(), xaml::PointerEventKind::Moved, 50);
    EXPECT_FLOAT_EQ(bar->value, 0);
}

TEST_F(PointerCaptureTest, CaptureIsRefusedWithoutAPressOrOutsideAShownTree) {
    // Capture is refused until the pointer is in contact. With contact set, an element outside the
    // window's tree is still refused, while the shown bar is accepted.
    EXPECT_FALSE(bar->CapturePointer(mouse)) << "the pointer is not pressed";
    auto detached = rt::make_self<xaml::Grid>();
    mouse->IsInContact(true);
    EXPECT_FALSE(detached->CapturePointer(mouse));
    EXPECT_TRUE(bar->CapturePointer(mouse));
}

TEST_F(PointerCaptureTest, ATapReachesTheControlsOverride) {
    bar->RaiseTapped(rt::make_self<xaml::TappedRoutedEventArgs>());
    EXPECT_EQ(bar->calls, (std::vector<std::string>{"tapped"}));
}

TEST_F(PointerCaptureTest, ATouchPressIsNotADrag) {
    // A touch pointer with id 2. OnPointerPressed returns before the drag code, so the args stay
    // unhandled.
    auto finger = rt::make_self<xaml::Pointer>(2u, xaml::PointerDeviceType::Touch);
    auto args = rt::make_self<xaml::PointerRoutedEventArgs>(finger, xaml::Point{5, 5});
    xaml::UIElement::DeliverPointerEvent(bar.get(), xaml::PointerEventKind::Pressed, args);
    EXPECT_FALSE(bar->dragging);
    EXPECT_FALSE(args->Handled());
}

TEST_F(PointerCaptureTest, TheComposedControlAnswersItsOwnAndItsBaseInterfaces) {
    auto asBase = bar.as<xaml::IControlOverrides>();
    // The base override interface and IDragBar resolve to the same object identity. The interface
    // list must start with IDragBar, followed by IControlOverrides.
    EXPECT_TRUE(rt::same_object(asBase, bar.as<IDragBar>()));
    EXPECT_TRUE(bar.try_as<xaml::Control>());
    EXPECT_EQ(rt::get_class_name(bar.as<rt::IInspectable>().get()), u"Test.DragBar");
    const auto iids = rt::get_interfaces(bar.as<rt::IInspectable>().get());
    ASSERT_GE(iids.size(), 4u);
    EXPECT_EQ(iids[0], rt::guid_of<IDragBar>());
    EXPECT_EQ(iids[1], rt::guid_of<xaml::IControlOverrides>());
}

} // namespace
