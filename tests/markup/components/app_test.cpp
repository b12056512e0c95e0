// The application's markup base: its markup loaded once, its identity as the platform sees it,
// and its metadata provider made on the first question.
#include "markup_support.h"

#include "xaml/markup_uri.h"
#include "xaml/style.h"

#include <filesystem>

namespace markuptest {
namespace {

using AppBase = MarkupGlueTest;

// InitializeComponent loads the application markup from the folder set just before, so the theme,
// the own brush and the merged controls resources are all expected after the first call.
TEST_F(AppBase, LoadsItsMarkupOnce) {
    // The tests' own small application markup: a dark theme and one brush of its own.
    xaml::SetAppxFolder(MARKUP_GLUE_FIXTURES);
    auto app = rt::make_self<TestApp>();
    app->InitializeComponent();
    EXPECT_EQ(app->RequestedTheme(), xaml::ApplicationTheme::Dark);
    auto resources = app->Resources();
    const Object key = rt::box_value(rt::hstring(u"AppBrush"));
    ASSERT_TRUE(resources->TryLookup(key));
    // The controls library's resources came through the application's own tables.
    ASSERT_EQ(resources->MergedDictionaries()->Size(), 1u);
    EXPECT_TRUE(resources->MergedDictionaries()->GetAt(0).try_as<xaml::XamlControlsResources>());

    // Removing AppBrush before the second call makes a repeated load visible: if the markup were
    // read again, the key would be back in the dictionary.
    resources->Remove(key);
    app->InitializeComponent();
    EXPECT_FALSE(app->Resources()->TryLookup(key)) << "a second call loads nothing";
}

// The sandbox folder holds no markup, so the first call throws hresult_error; the second call
// returns quietly, so a failed attempt still counts as the one load.
TEST_F(AppBase, AFailedLoadIsThrownAndNotTriedAgain) {
    const testsupport::SandboxFolder empty("markup-glue-empty");
    xaml::SetAppxFolder(empty.Path());
    auto app = rt::make_self<TestApp>();
    EXPECT_THROW(app->InitializeComponent(), rt::hresult_error);
    EXPECT_NO_THROW(app->InitializeComponent());
}

// The class name reported is the first interface's name, not a runtime class name. The list puts
// the application's own two interfaces ahead of those of the composed application.
TEST_F(AppBase, ReportsItsFirstInterfacesNameAndItsInterfacesInOrder) {
    auto app = rt::make_self<TestApp>();
    const Object object = app.as<rt::IInspectable>();
    EXPECT_EQ(rt::get_class_name(object.get()), u"Microsoft.UI.Xaml.IApplicationOverrides");
    const std::vector<rt::guid> iids = rt::get_interfaces(object.get());
    ASSERT_GE(iids.size(), 3u);
    EXPECT_EQ(iids[0], xaml::IApplicationOverrides::iid);
    EXPECT_EQ(iids[1], xaml::IXamlMetadataProvider::iid);
    EXPECT_EQ(iids[2], xaml::IApplication::iid) << "then the composed application's";
    // Creating the object is enough for it to be the platform's current application.
    EXPECT_TRUE(rt::same_object(xaml::Application::Current(), object));
}

TEST_F(AppBase, AnswersTypesThroughItsOwnProviderMadeOnTheFirstQuestion) {
    auto app = rt::make_self<TestApp>();
    auto metadata = app.as<xaml::IXamlMetadataProvider>();
    // The object count taken before the first metadata query must rise by exactly one during it,
    // so the provider is made then and not at construction.
    const std::uint32_t before = rt::module_object_count();
    EXPECT_TRUE(metadata->GetXmlnsDefinitions().empty());
    EXPECT_EQ(rt::module_object_count(), before + 1) << "the provider is made";
    const auto provider = app->AppProvider();
    // AppProvider hands back the same object on every call, and a second query makes nothing new.
    EXPECT_TRUE(rt::same_object(provider, app->AppProvider()));
    EXPECT_TRUE(metadata->GetXmlnsDefinitions().empty());

    // Asking by name string, by TypeName with the Custom kind, or through the provider directly
    // all return one cached type object.
    const auto resizer = metadata->GetXamlType(rt::hstring(u"Harrowmere.Resizer"));
    ASSERT_TRUE(resizer);
    EXPECT_TRUE(rt::same_object(
        metadata->GetXamlType(xaml::TypeName{u"Harrowmere.Resizer", xaml::TypeKind::Custom}),
        resizer));
    EXPECT_TRUE(rt::same_object(provider->GetXamlType(rt::hstring(u"Harrowmere.Resizer")), resizer))
        << "one provider, one cache";
    EXPECT_FALSE(metadata->GetXamlType(rt::hstring(u"Harrowmere.App")))
        << "the application class has no type row";
}

} // namespace
} // namespace markuptest
