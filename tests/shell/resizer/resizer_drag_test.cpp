// The splitter's drag on real pointer events of the element model: the value follows the
// mouse along the orientation's axis within its bounds, and only a mouse press starts a drag,
// which release or loss of the capture ends.
#include "shown_resizer.h"

#include <functional>
#include <string>
#include <vector>

namespace resizer_test {
namespace {

using Kind = xaml::PointerEventKind;

// at is where the pointer moves to.
struct Move {
    xaml::Point at;
    double value; // the Value after the move
};

// One drag scenario: the orientation, the bounds and the starting value, where the mouse is
// pressed, and the moves that follow with the value expected after each.
struct DragCase {
    std::string name;
    SplitOrientation orientation;
    double minimum;
    double maximum;
    double initial;
    xaml::Point press;
    std::vector<Move> moves;
};

std::ostream& operator<<(std::ostream& out, const DragCase& c) {
    return out << c.name;
}

// Every expected value is the starting value plus the pointer's distance from the press along the
// axis, clamped to the bounds. In the first case 100 + (230 − 200) = 130, Y is ignored, and then
// 100 + (215 − 200) = 115.
const DragCase kDragCases[] = {
    {"DefaultsFollowTheMouseAlongXOnly",
     SplitOrientation::Vertical,
     0,
     1000,
     100,
     {200, 50},
     {{{230, 50}, 130}, {{230, 90}, 130}, {{215, 10}, 115}}},
    // 0 is reached with the pointer at x = 50; the value holds there until the pointer is back.
    {"BelowMinimumHoldsUntilThePointerReturnsToWhereTheMinimumWasReached",
     SplitOrientation::Vertical,
     0,
     1000,
     50,
     {100, 0},
     {{{20, 0}, 0}, {{40, 0}, 0}, {{50, 0}, 0}, {{60, 0}, 10}}},
    {"AboveMaximumStopsExactlyAtMaximum",
     SplitOrientation::Vertical,
     0,
     1000,
     990,
     {0, 0},
     {{{25, 0}, 1000}, {{20, 0}, 1000}, {{10, 0}, 1000}, {{5, 0}, 995}}},
    {"CustomBoundsHoldBothWays",
     SplitOrientation::Vertical,
     100,
     400,
     150,
     {0, 0},
     // 400 is reached with the pointer at x = 250.
     {{{-80, 0}, 100},
      {{-60, 0}, 100},
      {{-30, 0}, 120},
      {{500, 0}, 400},
      {{260, 0}, 400},
      {{250, 0}, 400},
      {{240, 0}, 390}}},
    {"HorizontalFollowsTheMouseAlongYOnly",
     SplitOrientation::Horizontal,
     0,
     1000,
     100,
     {10, 10},
     {{{50, 10}, 100}, {{50, 40}, 130}, {{0, -20}, 70}}},
    // Minimum is tested first: below it the value is raised to Minimum even above Maximum.
    {"MinimumAboveMaximumRaisesLowValuesToMinimum",
     SplitOrientation::Vertical,
     300,
     200,
     250,
     {0, 0},
     {{{10, 0}, 300}, {{100, 0}, 200}}},
    // The movement is taken in 32-bit floats before it is added to the 64-bit value.
    {"TheMovementIsMeasuredInSinglePrecision",
     SplitOrientation::Vertical,
     0,
     2000,
     0,
     {0.1f, 0},
     {{{1000.3f, 0}, static_cast<double>(1000.3f - 0.1f)}}},
};

class ResizerDrag : public ShownResizer, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ResizerDrag, TheValueFollowsTheMouseWithinItsBounds) {
    const DragCase& c = GetParam();
    resizer->Orientation(c.orientation);
    resizer->Minimum(c.minimum);
    resizer->Maximum(c.maximum);
    resizer->Value(c.initial);

    // Pressing the mouse on the splitter is handled and captures the mouse, so the later moves can
    // be sent elsewhere.
    auto press = Mouse(Kind::Pressed, c.press);
    EXPECT_TRUE(press->Handled());
    EXPECT_TRUE(resizer->HasPointerCapture(*mouse));
    for (const Move& move : c.moves) {
        SCOPED_TRACE(testing::Message() << "move to (" << move.at.X << ", " << move.at.Y << ")");
        // Moves reach the control through its capture wherever the pointer is.
        auto args = Send(other.get(), Kind::Moved, move.at, mouse);
        EXPECT_TRUE(args->Handled());
        EXPECT_EQ(resizer->Value(), move.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizerDrag, ::testing::ValuesIn(kDragCases),
                         [](const auto& testCase) { return testCase.param.name; });

using ResizerPointer = ShownResizer;

// The drag keeps its own base: 100 + (20 − 0) = 120. The value of 500 set from code in between is
// overwritten, not added to.
TEST_F(ResizerPointer, ADragContinuesFromItsOwnValueWhenCodeSetsTheValueMeanwhile) {
    resizer->Value(100);
    Mouse(Kind::Pressed, {0, 0});
    Mouse(Kind::Moved, {10, 0});
    resizer->Value(500);
    Mouse(Kind::Moved, {20, 0});
    EXPECT_EQ(resizer->Value(), 120);
}

struct DragEnd {
    std::string name;
    std::function<void(ShownResizer&)> end;
};

// Five ways a drag can end: release over the splitter, release elsewhere, capture taken by another
// element, capture released from code, and the splitter taken out of the shown tree and put back.
const DragEnd kDragEnds[] = {
    {"ReleaseOverTheControl",
     [](ShownResizer& f) {
         EXPECT_TRUE(f.Mouse(Kind::Released, {130, 0})->Handled());
     }},
    {"ReleaseOutsideTheControl",
     [](ShownResizer& f) {
         EXPECT_TRUE(f.Send(f.other.get(), Kind::Released, {600, 0}, f.mouse)->Handled());
     }},
    {"CaptureTakenByAnotherElement",
     [](ShownResizer& f) {
         // The other element takes the capture, so the splitter loses it. The other element then
         // releases it, so no element owns the pointer afterwards.
         EXPECT_TRUE(f.other->CapturePointer(f.mouse));
         f.other->ReleasePointerCapture(f.mouse);
     }},
    {"CaptureGivenUpFromCode", [](ShownResizer& f) { f.resizer->ReleasePointerCapture(f.mouse); }},
    {"ControlLeavesTheShownTree",
     [](ShownResizer& f) {
         // This assumes the splitter is the root's first child. Adding it back shows that the
         // capture does not return with it.
         f.root->Children()->RemoveAt(0);
         f.root->Children()->Append(f.resizer);
     }},
};

std::ostream& operator<<(std::ostream& out, const DragEnd& c) {
    return out << c.name;
}

class ResizerDragEnd : public ShownResizer, public ::testing::WithParamInterface<DragEnd> {};

TEST_P(ResizerDragEnd, EndsTheDragAndLeavesNoCapture) {
    resizer->Value(100);
    // Pressing at 100 and moving to 120 adds 20 to the value of 100, so the drag reads exactly 120
    // before it is ended.
    Mouse(Kind::Pressed, {100, 0});
    Mouse(Kind::Moved, {120, 0});
    ASSERT_EQ(resizer->Value(), 120);

    GetParam().end(*this);
    EXPECT_FALSE(resizer->HasPointerCapture(*mouse));
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(mouse->PointerId()));
    // Later moves over the control change nothing and stay unhandled.
    auto args = Mouse(Kind::Moved, {300, 0});
    // Once the drag has ended, the move to 300 is left unhandled and the value stays at 120.
    EXPECT_FALSE(args->Handled());
    EXPECT_EQ(resizer->Value(), 120);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizerDragEnd, ::testing::ValuesIn(kDragEnds),
                         [](const auto& testCase) { return testCase.param.name; });

class ResizerOtherDevice : public ShownResizer,
                           public ::testing::WithParamInterface<xaml::PointerDeviceType> {};

TEST_P(ResizerOtherDevice, APressStartsNothingAndIsNotHandled) {
    // A pointer that is not a mouse, with its own id of 7, so that it cannot share a capture with
    // the fixture's mouse.
    auto pointer = rt::make_self<xaml::Pointer>(7u, GetParam());
    resizer->Value(100);
    EXPECT_FALSE(Send(resizer.get(), Kind::Pressed, {0, 0}, pointer)->Handled());
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(pointer->PointerId()));
    EXPECT_FALSE(Send(resizer.get(), Kind::Moved, {50, 0}, pointer)->Handled());
    EXPECT_FALSE(Send(resizer.get(), Kind::Released, {50, 0}, pointer)->Handled());
    EXPECT_EQ(resizer->Value(), 100);
}

INSTANTIATE_TEST_SUITE_P(Devices, ResizerOtherDevice,
                         ::testing::Values(xaml::PointerDeviceType::Touch,
                                           xaml::PointerDeviceType::Pen,
                                           xaml::PointerDeviceType::Touchpad),
                         [](const auto& testCase) -> std::string {
                             // These names become the test suffixes. Since only three values are
                             // listed, default covers Touchpad alone.
                             switch (testCase.param) {
                             case xaml::PointerDeviceType::Touch:
                                 return "Touch";
                             case xaml::PointerDeviceType::Pen:
                                 return "Pen";
                             default:
                                 return "Touchpad";
                             }
                         });

TEST_F(ResizerPointer, MovesAndReleasesWithoutAPressDoNothing) {
    resizer->Value(100);
    int changes = 0;
    resizer->ValueChanged([&](const auto&, const auto&) { ++changes; });
    // Without a press, neither moves nor a release are handled, and none of them touches the
    // value.
    for (const auto kind : {Kind::Moved, Kind::Released, Kind::Moved}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_FALSE(Mouse(kind, {400, 400})->Handled());
    }
    EXPECT_EQ(resizer->Value(), 100);
    EXPECT_EQ(changes, 0);
}

TEST_F(ResizerPointer, ARefusedCaptureDoesNotStopTheDrag) {
    // Outside a shown tree the capture is refused; the moves that still reach the control
    // drive it.
    auto detached = rt::make_self<Resizer>();
    // The detached splitter is never shown, so it cannot capture the pointer, yet its press is
    // still handled and the drag still starts.
    auto press = Send(detached.get(), Kind::Pressed, {0, 0}, mouse);
    EXPECT_TRUE(press->Handled());
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(mouse->PointerId()));
    EXPECT_TRUE(Send(detached.get(), Kind::Moved, {40, 0}, mouse)->Handled());
    EXPECT_EQ(detached->Value(), 40);
    EXPECT_TRUE(Send(detached.get(), Kind::Released, {40, 0}, mouse)->Handled());
    // After the release, a move is unhandled and the value stays at 40.
    EXPECT_FALSE(Send(detached.get(), Kind::Moved, {90, 0}, mouse)->Handled());
    EXPECT_EQ(detached->Value(), 40);
}

TEST_F(ResizerPointer, EachMoveThatChangesTheValueRaisesValueChangedOnce) {
    std::vector<double> seen;
    resizer->ValueChanged([&](const rt::com_ptr<IResizer>& sender, const auto& args) {
        EXPECT_FALSE(args);
        seen.push_back(sender->Value());
    });
    Mouse(Kind::Pressed, {0, 0});
    // From the press at 0 the values are 10, then 10 again with no change, −5 clamped to 0, −20
    // still 0 with no change, and finally 30.
    for (const float x : {10.f, 10.f, -5.f, -20.f, 30.f})
        Mouse(Kind::Moved, {x, 0});
    Mouse(Kind::Released, {30, 0});
    // The second move and the one that stays at the minimum change nothing.
    EXPECT_EQ(seen, (std::vector<double>{10, 0, 30}));
}

// Pairs an orientation with the system cursor shape that is expected once the template is applied.
struct CursorCase {
    std::string name;
    SplitOrientation orientation;
    xaml::InputSystemCursorShape shape;
};

std::ostream& operator<<(std::ostream& out, const CursorCase& c) {
    return out << c.name;
}

class ResizerCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(ResizerCursor, TheCursorFollowsTheOrientationWhenTheTemplateIsApplied) {
    testsupport::PrivateDesktopFolders runtimeFolder;
    auto window = rt::make_self<xaml::Window>();
    auto resizer = rt::make_self<Resizer>();
    resizer->Orientation(GetParam().orientation);
    // The cursor is still null here. Setting the splitter as the window's content is what applies
    // its template.
    EXPECT_FALSE(resizer->Cursor()) << "no cursor before the template is applied";
    window->Content(resizer);
    auto cursor = resizer->Cursor().try_as<xaml::InputSystemCursor>();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->CursorShape(), GetParam().shape);

    // A later change of orientation keeps the cursor until a template is applied again.
    resizer->Orientation(GetParam().orientation == SplitOrientation::Vertical
                             ? SplitOrientation::Horizontal
                             : SplitOrientation::Vertical);
    EXPECT_EQ(resizer->Cursor().try_as<xaml::InputSystemCursor>()->CursorShape(), GetParam().shape);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, ResizerCursor,
    ::testing::Values(CursorCase{"VerticalSizesWestEast", SplitOrientation::Vertical,
                                 xaml::InputSystemCursorShape::SizeWestEast},
                      CursorCase{"HorizontalSizesNorthSouth", SplitOrientation::Horizontal,
                                 xaml::InputSystemCursorShape::SizeNorthSouth}),
    [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace resizer_test
