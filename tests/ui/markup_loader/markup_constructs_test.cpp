// Loading markup that uses every construct the loader reads, and checking the
// tree it builds.
#include "markup_test_support.h"

#include "xaml/automation_properties.h"
#include "xaml/buttons.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/markup_loader.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/selectors.h"
#include "xaml/style.h"
#include "xaml/text_controls.h"

#include <cmath>

namespace markup_test {
namespace {

// FindName searches from the root and try_as casts the result. A missing name fails the EXPECT,
// but a wrong type quietly returns null. Callers that dereference without an ASSERT rely on the
// markup matching.
template <typename T>
rt::com_ptr<T> Named(const rt::com_ptr<xaml::Grid>& root, const char16_t* name) {
    rt::com_ptr<rt::IInspectable> found = root->FindName(name);
    EXPECT_TRUE(found) << "no element named " << rt::to_utf8(name);
    return found.try_as<T>();
}

// Every test gets a fresh window loaded from constructs.xaml in SetUp. The ASSERT in SetUp stops
// the test early when the content is not a Grid.
class MarkupConstructsTest : public MarkupTest {
  protected:
    void SetUp() override {
        MarkupTest::SetUp();
        window = NewWindow();
        xaml::LoadMarkup(window.as<rt::IInspectable>(),
                         rt::make_self<xaml::Uri>(u"ms-appx:///constructs.xaml"));
        root = window->Content().try_as<xaml::Grid>();
        ASSERT_TRUE(root);
    }
    rt::com_ptr<RecordingWindow> window;
    rt::com_ptr<xaml::Grid> root;
};

TEST_F(MarkupConstructsTest, RootAttributesAndContentReachTheComponent) {
    // The title comes from an attribute of the root Window element. The name "Root" belongs to the
    // Grid set as its content.
    EXPECT_EQ(window->Title(), u"Every construct");
    EXPECT_EQ(root->Name(), u"Root");
    // This window opens no connectors and the markup has no numbered element, so neither Connect
    // nor GetBindingConnector is logged.
    EXPECT_TRUE(window->log->empty()) << "nothing is numbered in this markup";
}

TEST_F(MarkupConstructsTest, GridLengthsInEveryForm) {
    auto columns = root->ColumnDefinitions();
    ASSERT_EQ(columns->Size(), 4u);
    // The four columns cover Auto, single star, weighted star and pixel lengths. Auto and the
    // single star both carry the value 1.
    EXPECT_EQ(columns->GetAt(0)->Width(), (rt::GridLength{1, rt::GridUnitType::Auto}));
    EXPECT_EQ(columns->GetAt(1)->Width(), (rt::GridLength{1, rt::GridUnitType::Star}));
    EXPECT_EQ(columns->GetAt(2)->Width(), (rt::GridLength{2, rt::GridUnitType::Star}));
    EXPECT_EQ(columns->GetAt(3)->Width(), (rt::GridLength{120, rt::GridUnitType::Pixel}));
    auto rows = root->RowDefinitions();
    ASSERT_EQ(rows->Size(), 2u);
    EXPECT_EQ(rows->GetAt(0)->Height(), (rt::GridLength{40, rt::GridUnitType::Pixel}));
}

TEST_F(MarkupConstructsTest, AttachedPropertiesStylesAndStaticResources) {
    auto caption = Named<xaml::TextBlock>(root, u"Caption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->Text(), u"Hello");
    // Grid.Row and Grid.Column are attached properties. They are read back through Grid's static
    // getters on the element viewed as a FrameworkElement.
    EXPECT_EQ(xaml::Grid::GetRow(caption.as<xaml::FrameworkElement>()), 1);
    EXPECT_EQ(xaml::Grid::GetColumn(caption.as<xaml::FrameworkElement>()), 2);
    EXPECT_EQ(caption->Visibility(), xaml::Visibility::Collapsed);
    // The keyed style's setters: one value from a resource, one from text.
    auto style = caption->Style();
    ASSERT_TRUE(style);
    // TargetType is compared by its full type name, so the type named in the markup resolves to
    // Microsoft.UI.Xaml.Controls.TextBlock.
    EXPECT_EQ(style->TargetType().Name, u"Microsoft.UI.Xaml.Controls.TextBlock");
    auto captionSetters = style->Setters();
    ASSERT_EQ(captionSetters->Size(), 2u);
    // Setters keep markup order: Width at index 0 and Height at index 1. Both values arrive as
    // boxed doubles, whether they came from a resource or from text.
    EXPECT_EQ(captionSetters->GetAt(0)->Property(), xaml::FrameworkElement::WidthProperty());
    EXPECT_EQ(rt::unbox_value<double>(captionSetters->GetAt(0)->Value()), 120.0);
    EXPECT_EQ(captionSetters->GetAt(1)->Property(), xaml::FrameworkElement::HeightProperty());
    EXPECT_EQ(rt::unbox_value<double>(captionSetters->GetAt(1)->Value()), 30.0);
    // The setter values show up on the element itself, so the keyed style is applied once loading
    // ends.
    EXPECT_EQ(caption->Width(), 120.0) << "the style applies to a TextBlock";
    EXPECT_EQ(caption->Height(), 30.0);

    auto dictionary = root->Resources();
    // The implicit style is found with a boxed string of the full target type name as its key.
    auto implicit =
        dictionary->TryLookup(rt::box_value(rt::hstring(u"Microsoft.UI.Xaml.Controls.Button")));
    ASSERT_TRUE(implicit) << "a style without a key is keyed by its target type";
    auto setters = implicit.as<xaml::Style>()->Setters();
    ASSERT_EQ(setters->Size(), 2u);
    // Setter.Property can name an attached property, here Grid.Row. Its text value is converted to
    // the Int32 2.
    EXPECT_EQ(setters->GetAt(0)->Property(), xaml::Grid::RowProperty());
    EXPECT_EQ(rt::unbox_value<std::int32_t>(setters->GetAt(0)->Value()), 2);
    auto brush = setters->GetAt(1)->Value().try_as<xaml::SolidColorBrush>();
    ASSERT_TRUE(brush) << "Setter.Value holds an object element";
    EXPECT_EQ(brush->Color(), (xaml::Color{255, 255, 0, 0}));
}

TEST_F(MarkupConstructsTest, AnAccessibleNameIsAnAttachedPropertyOfAnyElement) {
    auto clear = Named<xaml::MenuFlyoutItem>(root, u"ClearItem");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->Text(), u"\u2205");
    EXPECT_EQ(xaml::AutomationProperties::GetName(*clear), u"Clear");
    auto open = Named<xaml::MenuFlyoutItem>(root, u"OpenItem");
    // An element whose markup gives no AutomationProperties.Name reads back the empty string.
    EXPECT_EQ(xaml::AutomationProperties::GetName(*open), u"")
        << "an element without a name of its own";
}

TEST_F(MarkupConstructsTest, ThicknessesFromTextAndTheImplicitStyleOfAButton) {
    EXPECT_EQ(Named<xaml::TextBlock>(root, u"Caption")->Margin(), (xaml::Thickness{4, 8, 4, 8}));
    auto ok = Named<xaml::Button>(root, u"Ok");
    // Padding has four different sides, which shows the order of the text is kept. Margin has all
    // four sides equal.
    EXPECT_EQ(ok->Padding(), (xaml::Thickness{1, 2, 3, 4}));
    EXPECT_EQ(ok->Margin(), (xaml::Thickness{6, 6, 6, 6}));
    // Row 2 comes from the Grid.Row setter of the implicit Button style in the root's resources.
    EXPECT_EQ(xaml::Grid::GetRow(ok.as<xaml::FrameworkElement>()), 2)
        << "the implicit Button style of the resources";
}

TEST_F(MarkupConstructsTest, BrushesFromResourcesAndColourText) {
    auto mark = Named<xaml::Rectangle>(root, u"Mark");
    auto accent = root->Resources()->TryLookup(rt::box_value(rt::hstring(u"Accent")));
    ASSERT_TRUE(mark && accent);
    // A StaticResource hands out the dictionary's own brush instance, so same_object holds.
    EXPECT_TRUE(rt::same_object(mark->Fill(), accent)) << "the resource object itself";
    // A Width left at Auto reads back as NaN, so the check uses isnan rather than equality.
    EXPECT_TRUE(std::isnan(mark->Width())) << "Auto is NaN";
    auto mark2 = Named<xaml::Rectangle>(root, u"Mark2");
    auto fill = mark2->Fill().try_as<xaml::SolidColorBrush>();
    ASSERT_TRUE(fill);
    // A Fill given as colour text becomes a new SolidColorBrush. Stroke is never set, so it stays
    // null.
    EXPECT_EQ(fill->Color(), (xaml::Color{0x80, 0x11, 0x22, 0x33}));
    EXPECT_FALSE(mark2->Stroke());
}

TEST_F(MarkupConstructsTest, TextContentAndContentProperties) {
    EXPECT_EQ(Named<xaml::TextBlock>(root, u"Inner")->Text(), u"Text as content");
    auto ok = Named<xaml::Button>(root, u"Ok");
    EXPECT_EQ(rt::unbox_value<rt::hstring>(ok->Content()), u"OK");
    auto check = Named<xaml::CheckBox>(root, u"Check");
    // A leading {} makes the rest literal text. Without it, the braces would be read as a markup
    // extension.
    EXPECT_EQ(rt::unbox_value<rt::hstring>(check->Content()), u"{braces}") << "{} escapes";
    auto panel = Named<xaml::StackPanel>(root, u"Buttons");
    EXPECT_EQ(panel->Orientation(), xaml::Orientation::Horizontal);
    EXPECT_EQ(panel->Children()->Size(), 2u);
    // Only the root grid's direct children are counted. Elements nested in panels such as Buttons
    // do not add to the 10.
    EXPECT_EQ(root->Children()->Size(), 10u);
}

TEST_F(MarkupConstructsTest, ItemsCollectionsAndTags) {
    auto languages = Named<xaml::ComboBox>(root, u"Languages");
    ASSERT_EQ(languages->Items()->Size(), 2u);
    auto second = languages->Items()->GetAt(1).as<xaml::ComboBoxItem>();
    // A Tag set from text stays the string "7", not a number.
    EXPECT_EQ(rt::unbox_value<rt::hstring>(second->Tag()), u"7");
    EXPECT_EQ(rt::unbox_value<rt::hstring>(second->Content()), u"Deutsch");
    // SelectedIndex 1 selects the second item, Deutsch.
    EXPECT_EQ(languages->SelectedIndex(), 1);
}

TEST_F(MarkupConstructsTest, DataTemplateIsKeptAndRealisedOnDemand) {
    auto list = Named<xaml::ListView>(root, u"List");
    EXPECT_TRUE(list->IsItemClickEnabled());
    auto itemTemplate = list->ItemTemplate();
    ASSERT_TRUE(itemTemplate);
    // The template's inner names are not in the root's namescope until it is realised.
    EXPECT_FALSE(root->FindName(u"RowText")) << "template content is not in the tree";
    auto first = itemTemplate->LoadContent().try_as<xaml::Grid>();
    auto second = itemTemplate->LoadContent().try_as<xaml::Grid>();
    ASSERT_TRUE(first && second);
    // Each LoadContent builds a fresh tree. Names inside it are found from that realised root.
    EXPECT_FALSE(rt::same_object(first, second));
    EXPECT_TRUE(first->FindName(u"RowText"));
}

TEST_F(MarkupConstructsTest, LibraryControlsThroughTheMetadataProvider) {
    auto notice = Named<xaml::InfoBar>(root, u"Notice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->Severity(), xaml::InfoBarSeverity::Warning);
    EXPECT_TRUE(notice->IsOpen());
    EXPECT_EQ(notice->Title(), u"Careful");
    EXPECT_TRUE(notice->Content().try_as<xaml::TextBlock>()) << "InfoBar's content property";

    auto menu = Named<xaml::MenuBar>(root, u"Menu");
    ASSERT_EQ(menu->Items()->Size(), 1u);
    auto file = menu->Items()->GetAt(0);
    EXPECT_EQ(file->Title(), u"File");
    EXPECT_EQ(file->Items()->Size(), 3u);
    // Items nested in a MenuBarItem are still found from the root.
    EXPECT_TRUE(root->FindName(u"OpenItem"));

    auto nav = Named<xaml::NavigationView>(root, u"Nav");
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->PaneDisplayMode(), xaml::NavigationViewPaneDisplayMode::Top);
    EXPECT_FALSE(nav->IsSettingsVisible());
    EXPECT_EQ(nav->MenuItems()->Size(), 2u);
    auto bar = nav->Content().try_as<xaml::ProgressBar>();
    ASSERT_TRUE(bar) << "NavigationView's content";
    EXPECT_EQ(bar->Value(), 40.0);
    EXPECT_EQ(bar->Maximum(), 100.0);
    auto navB = Named<xaml::NavigationViewItem>(root, u"NavB");
    // FlyoutBase.AttachedFlyout is set with property-element syntax on a NavigationViewItem.
    EXPECT_TRUE(xaml::FlyoutBase::GetAttachedFlyout(navB.as<xaml::FrameworkElement>()))
        << "an attached property as a property element";
}

TEST_F(MarkupTest, ApplicationMarkupSetsResourcesWithMergedLibraryDictionary) {
    auto application = rt::make_self<xaml::Application>();
    // The file is given through Fixture rather than an ms-appx URI. The theme and resources of
    // app.xaml land on the Application object.
    xaml::LoadMarkupFile(application.as<rt::IInspectable>(), Fixture("app.xaml"));
    EXPECT_EQ(application->RequestedTheme(), xaml::ApplicationTheme::Dark);
    auto resources = application->Resources();
    ASSERT_TRUE(resources);
    EXPECT_TRUE(resources->TryLookup(rt::box_value(rt::hstring(u"AppBrush"))));
    ASSERT_EQ(resources->MergedDictionaries()->Size(), 1u);
    // The single merged dictionary is the controls library's XamlControlsResources.
    EXPECT_TRUE(resources->MergedDictionaries()->GetAt(0).try_as<xaml::XamlControlsResources>());
}

TEST_F(MarkupTest, LoadComponentGoesThroughTheInstalledLoader) {
    // After InstallMarkupLoader, Application::LoadComponent must reach the markup loader. Content
    // is set and Connect calls are logged just as with LoadMarkup.
    xaml::InstallMarkupLoader();
    auto window = NewWindow(std::set<int>{1});
    xaml::Application::LoadComponent(window.as<rt::IInspectable>(),
                                     rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"),
                                     xaml::ComponentResourceLocation::Application);
    EXPECT_TRUE(window->Content());
    EXPECT_FALSE(window->log->empty());
}

} // namespace
} // namespace markup_test
