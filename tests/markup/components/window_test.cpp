// The window's markup base, through a window class built on it: the markup loaded once with
// every named element in its field, the connector's rules, the window's identity, and the
// order in which a window lets go of what it holds.
#include "markup_support.h"

#include "core/ui_strings.h"
#include "shell/resizer.h"
#include "xaml/markup_loader.h"

#include <algorithm>

namespace markuptest {
namespace {

using WindowBase = MarkupGlueTest;

// A bindings object that logs its end.
class WitnessBindings final : public markup::ReferenceTypeXamlBindings<rt::IInspectable> {
  public:
    // Shares the test's log so its destruction can be placed among the other releases.
    explicit WitnessBindings(Log log) : log_(std::move(log)) {}
    // Its only effect is the log entry, which marks when the owning XamlBindings let go of it.
    ~WitnessBindings() override { log_->push_back("bindings"); }
    // Connect and Update_ do nothing, since only the object's lifetime is under test.
    void Connect(std::int32_t, const Object&) override {}
    void Update_(const Object&, std::uint32_t) override {}

  private:
    Log log_;
};

// Counts exact matches only, so an entry that merely starts with the text is not counted.
std::size_t CountOf(const Log& log, const std::string& entry) {
    return static_cast<std::size_t>(std::count(log->begin(), log->end(), entry));
}

// A TestWindow built with the default arguments loads its markup in the constructor. Connect 2 and
// the binding connector for id 1 must each show up once in the log.
TEST_F(WindowBase, LoadsItsMarkupOnceAndKeepsEveryNamedElement) {
    auto app = rt::make_self<TestApp>();
    auto window = rt::make_self<TestWindow>();
    EXPECT_TRUE(window->IsComponentLoaded());
    EXPECT_EQ(CountOf(window->log, "Connect 2"), 1u);
    EXPECT_EQ(CountOf(window->log, "GetBindingConnector 1"), 1u);
    // The log length is a fingerprint of the load: a repeated load would add entries to it.
    const std::size_t calls = window->log->size();
    window->InitializeComponent();
    EXPECT_EQ(window->log->size(), calls) << "a second call loads nothing";

    // The navigation view is the window's content root, not a child of it.
    EXPECT_TRUE(rt::same_object(window->NavView(), window->Content()));
    EXPECT_EQ(window->ButtonTorrents()->Name(), u"ButtonTorrents");
    EXPECT_EQ(window->ButtonFolders()->Name(), u"ButtonFolders");
    EXPECT_EQ(window->contentFrame()->Name(), u"contentFrame");
    EXPECT_EQ(window->Input1()->Name(), u"Input1");
    EXPECT_EQ(window->YesNo1()->Name(), u"YesNo1");
    EXPECT_EQ(window->Info1()->Name(), u"Info1");
    EXPECT_EQ(window->PageTorrents()->Name(), u"PageTorrents");
    EXPECT_EQ(window->Grid3()->Name(), u"Grid3");
    EXPECT_EQ(window->PageSettings()->Name(), u"PageSettings");
    EXPECT_EQ(window->Grid1()->Name(), u"Grid1");
    EXPECT_TRUE(window->DetailGrid());
    EXPECT_TRUE(window->FileFilter());
    EXPECT_EQ(window->List2()->Name(), u"List2");
    EXPECT_TRUE(window->TorrentFilter());
    EXPECT_TRUE(window->List1());
    EXPECT_TRUE(window->List3());
    // The language list holds one item more than there are UI language ids.
    EXPECT_EQ(window->LanguageList()->Items()->Size(), std::size(kUiLanguageIds) + 1);
    EXPECT_EQ(window->TorrentDirectoryButton()->Name(), u"TorrentDirectoryButton");
    EXPECT_EQ(window->TCPPortButton()->Name(), u"TCPPortButton");
    EXPECT_TRUE(window->UpnpCheckBox());
    EXPECT_EQ(window->Info2()->Name(), u"Info2");
    EXPECT_EQ(window->Info3()->Name(), u"Info3");
    EXPECT_EQ(window->YesNo2()->Name(), u"YesNo2");
    EXPECT_EQ(window->YesNo3()->Name(), u"YesNo3");
    EXPECT_EQ(window->Input2()->Name(), u"Input2");
    EXPECT_EQ(window->Input3()->Name(), u"Input3");
    // The ButtonTheme field holds the element named ButtonStyle, so a field's name need not match
    // its element's x:Name.
    EXPECT_EQ(window->ButtonTheme()->Name(), u"ButtonStyle");
    EXPECT_EQ(window->ButtonHide()->Name(), u"ButtonHide");
    EXPECT_TRUE(window->Bindings()) << "the window's own bindings are made for id 1";

    // The splitter of the markup was made through the application's type tables.
    auto splitter = window->Grid1()->FindName(u"Splitter").try_as<Resizer>();
    ASSERT_TRUE(splitter);
    // The window's splitter is vertical and spans −600 to 600 from 0, unlike the horizontal one in
    // the resizer tests.
    EXPECT_EQ(splitter->Orientation(), SplitOrientation::Vertical);
    EXPECT_EQ(splitter->Minimum(), -600.0);
    EXPECT_EQ(splitter->Maximum(), 600.0);
    EXPECT_EQ(splitter->Value(), 0.0);
}

// With load false, nothing is connected until the test calls Connect by hand. Any id, including 0,
// −1 and ids without a field, marks the markup as loaded.
TEST_F(WindowBase, ConnectStoresFieldElementsOnlyAndAlwaysMarksTheMarkupLoaded) {
    auto window = rt::make_self<TestWindow>(/*load=*/false);
    EXPECT_FALSE(window->IsComponentLoaded());
    auto connector = window.as<xaml::IComponentConnector>();
    const Object grid = rt::make<xaml::Grid>().as<rt::IInspectable>();
    for (std::int32_t id : {0, 3, 17, 22, 29, 30, 82, -1}) {
        connector->Connect(id, grid);
        EXPECT_TRUE(window->IsComponentLoaded()) << id;
    }
    // None of the ids above stored anything in these fields.
    EXPECT_FALSE(window->Grid1());
    EXPECT_FALSE(window->PageTorrents());

    // Id 28 feeds Grid1. Connecting it again replaces the stored element rather than keeping the
    // first.
    connector->Connect(28, grid);
    EXPECT_TRUE(rt::same_object(window->Grid1(), grid));
    const Object other = rt::make<xaml::Grid>().as<rt::IInspectable>();
    connector->Connect(28, other);
    EXPECT_TRUE(rt::same_object(window->Grid1(), other)) << "replaced";

    // An element of another class than its field's fails and is not stored.
    for (std::int32_t id : {2, 47, 52, 76}) {
        // Starting from S_OK, a call that does not throw fails the E_NOINTERFACE check below.
        rt::HRESULT code = rt::S_OK;
        try {
            connector->Connect(id, grid);
        } catch (...) {
            // to_hresult turns the caught exception back into its code.
            code = rt::to_hresult();
        }
        EXPECT_EQ(code, rt::E_NOINTERFACE) << id;
    }
    // The failed Connect calls left these fields empty.
    EXPECT_FALSE(window->NavView());
    EXPECT_FALSE(window->LanguageList());
    EXPECT_FALSE(window->UpnpCheckBox());
    EXPECT_FALSE(window->Input3());

    // None of these ids, from unknown ones up to 99, yields a binding connector from the window's
    // connector interface.
    for (std::int32_t id : {0, 2, 3, 17, 22, 30, 99})
        EXPECT_FALSE(connector->GetBindingConnector(id, grid)) << id;
}

// Unlike the application, the window reports a runtime class name. Its list holds its own three
// interfaces first and the platform window's interface fourth.
TEST_F(WindowBase, ReportsItsClassAndItsInterfacesBeforeTheWindows) {
    auto window = rt::make_self<TestWindow>(/*load=*/false);
    const Object object = window.as<rt::IInspectable>();
    EXPECT_EQ(rt::get_class_name(object.get()), u"Harrowmere.MainWindow");
    const std::vector<rt::guid> iids = rt::get_interfaces(object.get());
    ASSERT_GE(iids.size(), 4u);
    EXPECT_EQ(iids[0], IMainWindow::iid);
    EXPECT_EQ(iids[1], rt::INotifyPropertyChanged::iid);
    EXPECT_EQ(iids[2], xaml::IComponentConnector::iid);
    EXPECT_EQ(iids[3], xaml::IWindow::iid);
    EXPECT_TRUE(object.try_as<xaml::IWindow>());
}

// Releases are expected in this order: the window's own field, the connected elements from the
// last id down (31, 28, 16, 15, 14), the bindings, then the content.
TEST_F(WindowBase, LetsGoOfItsOwnFieldsThenTheElementsLastIdFirstThenTheBindingsThenTheWindow) {
    auto log = std::make_shared<std::vector<std::string>>();
    {
        auto window = rt::make_self<TestWindow>(/*load=*/false, log);
        auto connector = window.as<xaml::IComponentConnector>();
        for (std::int32_t id : {14, 15, 16, 28, 31}) {
            auto grid = rt::make_self<xaml::Grid>();
            // The Witness in the Tag logs when the grid lets go of it, which shows when the
            // element itself was released.
            grid->Tag(rt::make<Witness>(log, "element " + std::to_string(id)));
            connector->Connect(id, grid.as<rt::IInspectable>());
        }
        window->Bindings(
            rt::make_self<markup::XamlBindings>(std::make_shared<WitnessBindings>(log)));
        window->ownField = rt::make<Witness>(log, "window's own field").as<rt::IInspectable>();
        auto content = rt::make_self<xaml::Grid>();
        content->Tag(rt::make<Witness>(log, "window content"));
        window->Content(content);
        // Clearing here drops any entries made during setup, so only the releases at the end of
        // the scope are compared.
        log->clear();
    }
    const std::vector<std::string> expected = {
        "window's own field", "element 31", "element 28", "element 16",
        "element 15",         "element 14", "bindings",   "window content",
    };
    EXPECT_EQ(*log, expected);
}

// Loading text that holds one x:ConnectionId reaches the window's Connect through
// IComponentConnector. Connect stores Grid3 for id 15 and marks the markup as loaded.
TEST_F(WindowBase, ConnectThroughTheInterfaceIsWhatTheLoaderCalls) {
    auto window = rt::make_self<TestWindow>(/*load=*/false);
    xaml::LoadMarkupText(
        window.as<rt::IInspectable>(),
        "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/"
        "presentation\"\n xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        "<Grid x:ConnectionId=\"15\" x:Name=\"Grid3\"/></Window>",
        u"small.xaml");
    EXPECT_EQ(window->Grid3()->Name(), u"Grid3");
    EXPECT_TRUE(window->IsComponentLoaded());
}

} // namespace
} // namespace markuptest
