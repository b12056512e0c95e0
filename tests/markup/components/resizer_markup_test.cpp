// Markup that names the program's splitter loads into a working splitter through the
// application's type tables: its type, its members and its orientation from text.
#include "markup_support.h"

#include "shell/resizer.h"
#include "xaml/markup_loader.h"
#include "xaml/xaml.h"

namespace markuptest {
namespace {

using ResizerMarkup = MarkupGlueTest;

// Every value in this markup is text: the orientation and the numbers go through the type tables'
// converters, and the InfoBar severity carries spaces around its name yet must still read as
// Warning.
constexpr const char* kMarkup =
    "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
    "        xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"\n"
    "        xmlns:local=\"using:Harrowmere\">\n"
    "  <Grid>\n"
    "    <local:Resizer x:Name=\"Splitter\" Orientation=\"Horizontal\" Minimum=\"10\"\n"
    "                   Maximum=\"300\" Value=\"50\" Width=\"200\" Height=\"8\"/>\n"
    "    <InfoBar x:Name=\"Bar\" Severity=\" Warning \" Title=\"Through the tables\"/>\n"
    "  </Grid>\n"
    "</Window>\n";

// A horizontal splitter's value follows the mouse's vertical moves only: with the press at y 100
// and value 50, the value is 50 + (y − 100) held within [10, 300]. So y 130 gives 80, y 0 gives
// −50 held to 10, and y 65 gives 15.
TEST_F(ResizerMarkup, AHorizontalSplitterFromMarkupFollowsTheMouseUpAndDown) {
    auto app = rt::make_self<TestApp>();
    auto window = rt::make_self<xaml::Window>();
    xaml::LoadMarkupText(window.as<rt::IInspectable>(), kMarkup, u"splitter.xaml");
    auto grid = window->Content().as<xaml::Grid>();
    auto splitter = grid->FindName(u"Splitter").try_as<Resizer>();
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->Orientation(), SplitOrientation::Horizontal);
    EXPECT_EQ(splitter->Minimum(), 10.0);
    EXPECT_EQ(splitter->Maximum(), 300.0);
    EXPECT_EQ(splitter->Value(), 50.0);
    EXPECT_EQ(splitter->Width(), 200.0) << "a member of the platform's Control, past the "
                                           "system base type";
    auto bar = grid->FindName(u"Bar").try_as<xaml::InfoBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Severity(), xaml::InfoBarSeverity::Warning);
    EXPECT_EQ(bar->Title(), u"Through the tables");

    // Counts ValueChanged notices. The move along the bar leaves the value alone and raises none,
    // so only the moves to 80, 10 and 15 count, three in all.
    int changes = 0;
    splitter->ValueChanged([&](const rt::com_ptr<IResizer>&, const Object&) { ++changes; });
    auto mouse = rt::make_self<xaml::Pointer>(1u, xaml::PointerDeviceType::Mouse);
    // Each event gets fresh args on the same mouse pointer. The helper returns whether the
    // splitter marked the event handled.
    auto send = [&](xaml::PointerEventKind kind, xaml::Point at) {
        auto args = rt::make_self<xaml::PointerRoutedEventArgs>(mouse, at);
        xaml::UIElement::DeliverPointerEvent(splitter.get(), kind, args);
        return args->Handled();
    };
    EXPECT_TRUE(send(xaml::PointerEventKind::Pressed, {100, 100}));
    send(xaml::PointerEventKind::Moved, {160, 100});
    EXPECT_EQ(splitter->Value(), 50.0) << "across the bar changes nothing";
    send(xaml::PointerEventKind::Moved, {160, 130});
    EXPECT_EQ(splitter->Value(), 80.0) << "down raises the value";
    send(xaml::PointerEventKind::Moved, {160, 0});
    EXPECT_EQ(splitter->Value(), 10.0) << "held at the minimum";
    send(xaml::PointerEventKind::Moved, {160, 65});
    EXPECT_EQ(splitter->Value(), 15.0) << "following again from where the minimum was reached";
    // After the release the drag is over, so later moves leave the value where it was.
    send(xaml::PointerEventKind::Released, {160, 65});
    send(xaml::PointerEventKind::Moved, {160, 200});
    EXPECT_EQ(splitter->Value(), 15.0) << "the drag has ended";
    EXPECT_EQ(changes, 3);
}

// Diagonal names no orientation, so the converter fails the load with E_INVALIDARG. The message
// must point at diagonal.xaml:3, the third line of the text, because two newlines come before the
// Resizer element.
TEST_F(ResizerMarkup, AnOrientationThatIsNoValueFailsTheLoadAtItsLine) {
    auto app = rt::make_self<TestApp>();
    auto window = rt::make_self<xaml::Window>();
    try {
        xaml::LoadMarkupText(window.as<rt::IInspectable>(),
                             "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/"
                             "presentation\"\n xmlns:local=\"using:Harrowmere\">\n"
                             "<local:Resizer Orientation=\"Diagonal\"/></Window>",
                             u"diagonal.xaml");
        // Reached only if the load did not throw.
        FAIL() << "the load succeeded";
    } catch (const rt::hresult_error& error) {
        EXPECT_EQ(error.code(), rt::E_INVALIDARG);
        EXPECT_NE(Narrow(error.message()).find("diagonal.xaml:3"), std::string::npos)
            << Narrow(error.message());
    }
}

} // namespace
} // namespace markuptest
