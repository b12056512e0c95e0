// A markup holding every element kind of the program's window, numbered as its
// connector expects: which ids reach the component and its connectors, what
// each element is, the names the handlers look up, and the item templates.
#include "markup_test_support.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/markup_loader.h"
#include "xaml/metadata_lookup.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/selectors.h"
#include "xaml/text_controls.h"

#include <functional>
#include <map>

namespace markup_test {
namespace {

using Object = rt::com_ptr<rt::IInspectable>;

// A function-local static is built once, on the first call, and shared afterwards.
// OrientationMember::Type and the provider therefore hand out one type object. Its enumerators are
// Horizontal 0 and Vertical 1, and the lambda boxes the resulting Int32.
rt::com_ptr<xaml::IXamlType> SplitOrientationType() {
    static const rt::com_ptr<xaml::IXamlType> type = rt::make<ProgramEnumerationType>(
        u"Harrowmere.SplitOrientation",
        std::vector<xaml::metadata::Enumerator>{{u"Horizontal", 0}, {u"Vertical", 1}},
        [](std::int32_t v) { return rt::box_value(v); });
    return type;
}

// The splitter's Orientation, kept in the control's Tag.
class OrientationMember final : public rt::implements<OrientationMember, xaml::IXamlMember> {
  public:
    // A plain instance member: not attachable, not a dependency property and writable. Reads and
    // writes go through GetValue and SetValue below.
    bool IsAttachable() override { return false; }
    bool IsDependencyProperty() override { return false; }
    bool IsReadOnly() override { return false; }
    rt::hstring Name() override { return u"Orientation"; }
    rt::com_ptr<xaml::IXamlType> TargetType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlType> Type() override { return SplitOrientationType(); }
    // The value lives in the element's Tag, so the test reads Tag to see what the markup set.
    Object GetValue(const Object& instance) override {
        return instance.as<xaml::FrameworkElement>()->Tag();
    }
    void SetValue(const Object& instance, const Object& value) override {
        instance.as<xaml::FrameworkElement>()->Tag(value);
    }
};

// The program's splitter, as far as this markup needs it: a control made
// through the application's provider, on the framework's Control.
class ResizerType final : public ProgramType<ResizerType> {
  public:
    // The base type comes from framework metadata, so members inherited from Control can still be
    // found.
    rt::com_ptr<xaml::IXamlType> BaseType() override {
        return xaml::metadata::FindXamlType(u"Microsoft.UI.Xaml.Controls.Control");
    }
    rt::hstring FullName() override { return u"Harrowmere.Resizer"; }
    bool IsConstructible() override { return true; }
    // Each instance is a plain Control, which is why id 30 is checked against Control.
    Object ActivateInstance() override { return rt::make<xaml::Control>().as<rt::IInspectable>(); }
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring& name) override {
        // Only Orientation is known; every other name yields nullptr.
        return name == u"Orientation" ? rt::make<OrientationMember>() : nullptr;
    }
};

class WindowApplication final
    : public rt::composes<WindowApplication, xaml::Application, xaml::IXamlMetadataProvider> {
  public:
    // Lookups by TypeName forward to the lookup by name, so both paths give the same answers.
    rt::com_ptr<xaml::IXamlType> GetXamlType(const xaml::TypeName& type) override {
        return GetXamlType(type.Name);
    }
    // The two program names are answered here. Any other name goes to the controls library's
    // provider, which is registered and activated anew on each such lookup.
    rt::com_ptr<xaml::IXamlType> GetXamlType(const rt::hstring& name) override {
        if (name == u"Harrowmere.Resizer")
            return rt::make<ResizerType>();
        if (name == u"Harrowmere.SplitOrientation")
            return SplitOrientationType();
        xaml::RegisterControlsMetadataProvider();
        return rt::ActivateInstance(rt::hstring(xaml::kControlsMetadataProviderClass))
            .as<xaml::IXamlMetadataProvider>()
            ->GetXamlType(name);
    }
    std::vector<xaml::XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }
};

// Ids of the window's own scope (everything but the insides of the templates).
std::vector<int> WindowScopeIds() {
    // The ids are 1–3, 8–17, 22 and 28–81, which makes 3 + 10 + 1 + 54 = 68. The gaps 4–7, 18–21
    // and 23–27 are inside the three templates.
    std::vector<int> ids = {1, 2, 3};
    for (int id = 8; id <= 17; ++id)
        ids.push_back(id);
    ids.push_back(22);
    for (int id = 28; id <= 81; ++id)
        ids.push_back(id);
    return ids;
}

template <typename T> bool Is(const Object& element) {
    // try_as yields null on a mismatch, so Is returns false rather than throwing.
    return static_cast<bool>(element.try_as<T>());
}

class MarkupMainWindowTest : public MarkupTest {
  protected:
    void SetUp() override {
        MarkupTest::SetUp();
        // The application is created before loading; ResizerType's own comment says controls are
        // made through the application's provider.
        application = rt::make_self<WindowApplication>();
        // Ids 1, 4, 18 and 23 receive connectors: the window itself and the root of each of the
        // three item templates.
        window = NewWindow(std::set<int>{1, 4, 18, 23});
        xaml::LoadMarkup(window.as<rt::IInspectable>(),
                         rt::make_self<xaml::Uri>(u"ms-appx:///main_window.xaml"));
        navigation = window->Content().try_as<xaml::NavigationView>();
        ASSERT_TRUE(navigation);
    }
    rt::com_ptr<WindowApplication> application;
    rt::com_ptr<RecordingWindow> window;
    rt::com_ptr<xaml::NavigationView> navigation;
};

TEST_F(MarkupMainWindowTest, EveryWindowIdReachesTheComponentAndTheWindowConnectorOnce) {
    std::vector<int> connected;
    for (const auto& [id, element] : window->connected)
        connected.push_back(id);
    // A sorted copy is compared with the id list. connected itself is left unsorted because its
    // order is matched with the window scope's targets below.
    std::vector<int> sorted = connected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, WindowScopeIds());
    ASSERT_FALSE(window->scopes.empty());
    const auto& windowScope = window->scopes.front()->targets;
    // The window connector gets the same ids as the component, one target per connected id.
    ASSERT_EQ(windowScope.size(), connected.size()) << "the window connector hears every id";
    for (std::size_t i = 0; i < connected.size(); ++i)
        EXPECT_TRUE(rt::same_object(windowScope[i], window->Element(connected[i])));
    EXPECT_EQ(window->scopes.size(), 1u) << "only id 1 opens a scope at load";
}

TEST_F(MarkupMainWindowTest, EachIdIsTheElementKindItsEntryExpects) {
    // Some ids are checked through an interface such as IWindow, IGrid or IContentControl rather
    // than a concrete class.
    const std::map<int, std::function<bool(const Object&)>> kinds = {
        {1, Is<xaml::IWindow>},
        {2, Is<xaml::NavigationView>},
        {3, Is<xaml::DataTemplate>},
        {8, Is<xaml::NavigationViewItem>},
        {9, Is<xaml::NavigationViewItem>},
        {10, Is<xaml::IContentControl>},
        {11, Is<xaml::ContentDialog>},
        {12, Is<xaml::ContentDialog>},
        {13, Is<xaml::ContentDialog>},
        {14, Is<xaml::IGrid>},
        {15, Is<xaml::Grid>},
        {16, Is<xaml::IGrid>},
        {17, Is<xaml::DataTemplate>},
        {22, Is<xaml::DataTemplate>},
        {28, Is<xaml::Grid>},
        {29, Is<xaml::ColumnDefinition>},
        {30, Is<xaml::Control>},
        {31, Is<xaml::Grid>},
        {32, Is<xaml::InfoBar>},
        {33, Is<xaml::TextBox>},
        {34, Is<xaml::ListView>},
        {35, Is<xaml::MenuBarItem>},
        {36, Is<xaml::MenuBarItem>},
        {43, Is<xaml::TextBox>},
        {44, Is<xaml::ListView>},
        {45, Is<xaml::InfoBar>},
        {46, Is<xaml::ListView>},
        {47, Is<xaml::IComboBox>},
        {48, Is<xaml::InfoBar>},
        {49, Is<xaml::Button>},
        {50, Is<xaml::InfoBar>},
        {51, Is<xaml::Button>},
        {52, Is<xaml::ICheckBox>},
        {53, Is<xaml::MenuBarItem>},
        {54, Is<xaml::MenuBarItem>},
        {55, Is<xaml::MenuBarItem>},
        {71, Is<xaml::InfoBar>},
        {72, Is<xaml::TextBlock>},
        {73, Is<xaml::InfoBar>},
        {74, Is<xaml::TextBlock>},
        {75, Is<xaml::InfoBar>},
        {76, Is<xaml::TextBox>},
        {77, Is<xaml::NavigationViewItem>},
        {78, Is<xaml::NavigationViewItem>},
    };
    for (const auto& [id, is] : kinds)
        EXPECT_TRUE(is(window->Element(id))) << "id " << id;
    // All 24 of these ids must be MenuFlyoutItems.
    for (int id : {37, 38, 39, 40, 41, 42, 56, 57, 58, 59, 60, 61,
                   62, 63, 64, 65, 66, 67, 68, 69, 70, 79, 80, 81})
        EXPECT_TRUE(Is<xaml::MenuFlyoutItem>(window->Element(id))) << "id " << id;
}

TEST_F(MarkupMainWindowTest, NamedElementsAreFoundFromTheContentRoot) {
    // Each name must find, from the NavigationView, the very object connected under its id.
    const std::map<std::u16string, int> named = {
        {u"ButtonTorrents", 8}, {u"ButtonFolders", 9}, {u"contentFrame", 10},
        {u"Input1", 11},        {u"YesNo1", 12},       {u"Info1", 13},
        {u"PageTorrents", 14},  {u"Grid3", 15},        {u"PageSettings", 16},
        {u"Grid1", 28},         {u"List2", 34},        {u"TorrentDirectoryButton", 49},
        {u"TCPPortButton", 51}, {u"Info2", 71},        {u"Info3", 72},
        {u"YesNo2", 73},        {u"YesNo3", 74},       {u"Input2", 75},
        {u"Input3", 76},        {u"ButtonHide", 78},
    };
    for (const auto& [name, id] : named)
        EXPECT_TRUE(rt::same_object(navigation->FindName(rt::hstring(name)), window->Element(id)))
            << rt::to_utf8(name);
    EXPECT_TRUE(navigation->FindName(u"SingleItemPanel").try_as<xaml::IStackPanel>());
    EXPECT_TRUE(navigation->FindName(u"ThemeRB").try_as<xaml::IRadioButtons>());
    auto themes = navigation->FindName(u"ThemeRB").as<xaml::RadioButtons>()->Items();
    ASSERT_EQ(themes->Size(), 4u);
    EXPECT_EQ(rt::unbox_value<rt::hstring>(themes->GetAt(2)), u"Dark");
    // The fourth theme item is a boxed string that is empty.
    EXPECT_EQ(rt::unbox_value<rt::hstring>(themes->GetAt(3)), u"") << "<x:String/> is empty";
}

TEST_F(MarkupMainWindowTest, GroupingOfColumnsFlyoutsAndDialogs) {
    auto grid1 = window->Element(28).as<xaml::Grid>();
    EXPECT_TRUE(rt::same_object(grid1->ColumnDefinitions()->GetAt(0), window->Element(29)))
        << "29 is the first column of Grid1";
    auto flyout =
        xaml::FlyoutBase::GetAttachedFlyout(window->Element(77).as<xaml::FrameworkElement>())
            .try_as<xaml::MenuFlyout>();
    ASSERT_TRUE(flyout);
    ASSERT_EQ(flyout->Items()->Size(), 3u);
    // The flyout of id 77 holds ids 79, 80 and 81 in that order.
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(
            rt::same_object(flyout->Items()->GetAt(i), window->Element(79 + static_cast<int>(i))));
    auto input = window->Element(11).as<xaml::ContentDialog>();
    auto inputPanel = input->Content().try_as<xaml::StackPanel>();
    ASSERT_TRUE(inputPanel);
    EXPECT_TRUE(rt::same_object(inputPanel->Children()->GetAt(0), window->Element(75)));
    EXPECT_TRUE(rt::same_object(inputPanel->Children()->GetAt(1), window->Element(76)));
    auto resizer = window->Element(30).as<xaml::FrameworkElement>();
    // The markup's Orientation is converted by the provider's enumeration and boxed as Int32,
    // giving 0 here.
    EXPECT_EQ(rt::unbox_value<std::int32_t>(resizer->Tag()), 0)
        << "Orientation through the provider";
}

struct TemplateCase {
    int templateId;
    int listId;
    // Each case names a template element, the list that uses it and its inner ids.
    std::vector<int> ids; // root first
};

TEST_F(MarkupMainWindowTest, EachItemTemplateRealisesWithItsOwnConnector) {
    // On the first pass scopes has one entry, so realising template 3 opens scope 2 and logs
    // "S2.Connect 4". Templates 17 and 22 then open scopes 3 and 4.
    const TemplateCase cases[] = {
        {3, 46, {4, 5, 6, 7}},
        {17, 34, {18, 19, 20, 21}},
        {22, 44, {23, 24, 25, 26, 27}},
    };
    for (const TemplateCase& c : cases) {
        auto list = window->Element(c.listId).as<xaml::ListView>();
        ASSERT_TRUE(rt::same_object(list->ItemTemplate(), window->Element(c.templateId)));
        window->log->clear();
        const std::size_t before = window->scopes.size();
        auto root = list->ItemTemplate()->LoadContent();
        ASSERT_TRUE(root);
        ASSERT_EQ(window->scopes.size(), before + 1) << "template " << c.templateId;
        const auto& targets = window->scopes.back()->targets;
        ASSERT_EQ(targets.size(), c.ids.size());
        EXPECT_TRUE(rt::same_object(targets.front(), root));
        // Only the root is offered to GetBindingConnector. Every id, the root included, then goes
        // to the new connector's Connect and not to the component's.
        std::vector<std::string> expected = {"GetBindingConnector " + std::to_string(c.ids[0])};
        for (int id : c.ids)
            expected.push_back("S" + std::to_string(window->scopes.size()) + ".Connect " +
                               std::to_string(id));
        EXPECT_EQ(*window->log, expected);
        EXPECT_TRUE(Is<xaml::IShape>(targets[1])) << "the colour element is a shape";
    }
    // Roots of B and C are selectable list items; template C holds a progress bar.
    auto rootC = window->scopes.back()->targets.front();
    EXPECT_TRUE(Is<xaml::ISelectorItem>(rootC));
    EXPECT_TRUE(Is<xaml::ProgressBar>(window->scopes.back()->targets[3]));
}

} // namespace
} // namespace markup_test
