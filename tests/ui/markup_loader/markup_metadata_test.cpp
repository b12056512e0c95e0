// Type metadata: the control library's provider activated by name, types of
// the program resolved through the application's provider (with system types
// that only know their name completed from the framework), and ms-appx
// locations.
#include "markup_test_support.h"

#include "xaml/info_bar.h"
#include "xaml/markup_loader.h"
#include "xaml/markup_uri.h"
#include "xaml/metadata.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"

#include <cmath>

namespace markup_test {
namespace {

using Object = rt::com_ptr<rt::IInspectable>;

// Registers the control library's metadata provider before activating it, because activation finds
// it by its class name. Each call does both steps. Every test and ProgramApplication's fallback
// goes through here.
rt::com_ptr<xaml::IXamlMetadataProvider> LibraryProvider() {
    xaml::RegisterControlsMetadataProvider();
    return rt::ActivateInstance(rt::hstring(xaml::kControlsMetadataProviderClass))
        .as<xaml::IXamlMetadataProvider>();
}

// The library's provider describes InfoBar: it has no xmlns definitions and reports its base and
// content property. It answers only the members that InfoBar itself declares. One member's value
// is written and read back through an activated instance.
TEST(MarkupMetadataTest, LibraryProviderAnswersItsControls) {
    auto provider = LibraryProvider();
    EXPECT_TRUE(provider->GetXmlnsDefinitions().empty());
    auto infoBar = provider->GetXamlType(rt::hstring(u"Microsoft.UI.Xaml.Controls.InfoBar"));
    ASSERT_TRUE(infoBar);
    EXPECT_EQ(infoBar->FullName(), u"Microsoft.UI.Xaml.Controls.InfoBar");
    EXPECT_TRUE(infoBar->IsConstructible());
    EXPECT_FALSE(infoBar->IsCollection());
    EXPECT_EQ(infoBar->BaseType()->FullName(), u"Microsoft.UI.Xaml.Controls.Control");
    EXPECT_EQ(infoBar->ContentProperty()->Name(), u"Content");
    // Width is declared on a framework base, so InfoBar's own GetMember returns null for it, just
    // as it does for a name that exists nowhere.
    EXPECT_FALSE(infoBar->GetMember(u"Width")) << "a base type's member is the base's";
    EXPECT_FALSE(infoBar->GetMember(u"Nothing"));

    auto title = infoBar->GetMember(u"Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Type()->FullName(), u"String");
    EXPECT_TRUE(title->IsDependencyProperty());
    EXPECT_FALSE(title->IsReadOnly());
    Object instance = infoBar->ActivateInstance();
    title->SetValue(instance, rt::box_value(rt::hstring(u"Hi")));
    EXPECT_EQ(instance.as<xaml::InfoBar>()->Title(), u"Hi");
    EXPECT_EQ(rt::unbox_value<rt::hstring>(title->GetValue(instance)), u"Hi");

    // The Severity member's type parses enumerator names. Text that names no enumerator, such as
    // "Dire", throws instead of giving a default.
    auto severity = infoBar->GetMember(u"Severity")->Type();
    ASSERT_TRUE(severity);
    EXPECT_EQ(rt::unbox_value<xaml::InfoBarSeverity>(severity->CreateFromString(u"Error")),
              xaml::InfoBarSeverity::Error);
    EXPECT_THROW(severity->CreateFromString(u"Dire"), rt::hresult_error);
}

// Each case pairs an enumeration's short name, an enumerator's text and its expected integer. For
// example, NavigationViewBackButtonVisible with "Collapsed" must read back 0 through
// IPropertyValue::GetInt32. The boxed object's class name must also contain the short name, so it
// is boxed as the enumeration and not as a bare Int32.
TEST(MarkupMetadataTest, LibraryProviderMakesEveryOneOfItsEnumerationsFromText) {
    struct Case {
        const char16_t* type;
        const char16_t* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {u"InfoBarSeverity", u"Warning", 2},
        {u"NavigationViewDisplayMode", u"Expanded", 2},
        {u"NavigationViewPaneDisplayMode", u"Top", 2},
        {u"NavigationViewBackButtonVisible", u"Collapsed", 0},
        {u"NavigationViewOverflowLabelMode", u"NoLabel", 1},
        {u"NavigationViewSelectionFollowsFocus", u"Enabled", 1},
        {u"NavigationViewShoulderNavigationEnabled", u"Always", 1},
    };
    auto provider = LibraryProvider();
    for (const Case& c : cases) {
        // The full name is the Controls namespace prefix plus the short name, for example the
        // prefix followed by "InfoBarSeverity".
        const rt::hstring name = rt::hstring(u"Microsoft.UI.Xaml.Controls.") + c.type;
        auto type = provider->GetXamlType(name);
        ASSERT_TRUE(type) << rt::to_utf8(name);
        Object value;
        // The full name is streamed into every failure message, so a failing case names its
        // enumeration.
        EXPECT_NO_THROW(value = type->CreateFromString(c.text)) << rt::to_utf8(name);
        auto number = value.try_as<rt::IPropertyValue>();
        ASSERT_TRUE(number) << rt::to_utf8(name);
        EXPECT_EQ(number->GetInt32(), c.value) << rt::to_utf8(name);
        // This is a substring match on the runtime class name, so a namespace-qualified class name
        // also passes.
        EXPECT_NE(rt::to_utf8(rt::get_class_name(value.get())).find(rt::to_utf8(c.type)),
                  std::string::npos)
            << rt::to_utf8(name) << " is boxed as itself";
    }
}

// MenuBar is looked up through the TypeName overload, with kind Metadata. Its Items member is a
// read-only collection. XamlControlsResources is a dictionary. Framework types and unknown names
// both give null.
TEST(MarkupMetadataTest, LibraryProviderCollectionsDictionariesAndWhatItDoesNotKnow) {
    auto provider = LibraryProvider();
    auto menuBar = provider->GetXamlType(xaml::TypeName{
        rt::hstring(u"Microsoft.UI.Xaml.Controls.MenuBar"), xaml::TypeKind::Metadata});
    ASSERT_TRUE(menuBar);
    auto items = menuBar->GetMember(u"Items");
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->IsReadOnly());
    EXPECT_TRUE(items->Type()->IsCollection());
    // A read-only member refuses SetValue whatever the value, even null.
    EXPECT_THROW(items->SetValue(menuBar->ActivateInstance(), nullptr), rt::hresult_error);

    auto resources =
        provider->GetXamlType(rt::hstring(u"Microsoft.UI.Xaml.Controls.XamlControlsResources"));
    ASSERT_TRUE(resources);
    EXPECT_TRUE(resources->IsDictionary());
    EXPECT_TRUE(provider->GetXamlType(rt::hstring(u"Microsoft.UI.Xaml.Controls.NavigationView")));
    // Grid is a framework type, so the library's provider returns null even when the name uses the
    // Controls namespace.
    EXPECT_FALSE(provider->GetXamlType(rt::hstring(u"Microsoft.UI.Xaml.Controls.Grid")))
        << "framework types are not the library's";
    // A name that no provider defines also gives null instead of throwing.
    EXPECT_FALSE(provider->GetXamlType(rt::hstring(u"Harrowmere.Resizer")));
}

// TreeViewNode's members are plain properties, not dependency properties. HasUnrealizedChildren
// round-trips a Boolean and throws on a Double box instead of converting it. Depth is a read-only
// Int32, and Parent is null on a new root node.
TEST(MarkupMetadataTest, LibraryProviderPlainMembers) {
    auto provider = LibraryProvider();
    auto nodeType = provider->GetXamlType(rt::hstring(u"Microsoft.UI.Xaml.Controls.TreeViewNode"));
    ASSERT_TRUE(nodeType);
    Object node = nodeType->ActivateInstance();
    auto unrealized = nodeType->GetMember(u"HasUnrealizedChildren");
    ASSERT_TRUE(unrealized);
    EXPECT_FALSE(unrealized->IsDependencyProperty());
    unrealized->SetValue(node, rt::box_value(true));
    EXPECT_TRUE(rt::unbox_value<bool>(unrealized->GetValue(node)));
    EXPECT_THROW(unrealized->SetValue(node, rt::box_value(1.0)), rt::hresult_error)
        << "a Double is no Boolean";
    auto depth = nodeType->GetMember(u"Depth");
    ASSERT_TRUE(depth);
    EXPECT_TRUE(depth->IsReadOnly());
    EXPECT_EQ(depth->Type()->FullName(), u"Int32");
    EXPECT_FALSE(nodeType->GetMember(u"Parent")->GetValue(node)) << "a root node has no parent";

    // On NavigationView, DisplayMode is read-only and a new instance already has a SettingsItem.
    // MenuItems is typed as a collection.
    auto view = provider->GetXamlType(rt::hstring(u"Microsoft.UI.Xaml.Controls.NavigationView"));
    auto displayMode = view->GetMember(u"DisplayMode");
    ASSERT_TRUE(displayMode);
    EXPECT_TRUE(displayMode->IsReadOnly());
    EXPECT_TRUE(view->GetMember(u"SettingsItem")->GetValue(view->ActivateInstance()));
    EXPECT_TRUE(view->GetMember(u"MenuItems")->Type()->IsCollection());
}

// --- An application with its own metadata provider ---------------------------------

enum class SplitOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };

// A type that only knows its name, as a provider answers system types.
class NameOnlyType final : public rt::implements<NameOnlyType, xaml::IXamlType> {
  public:
    // NameOnlyType answers only FullName and UnderlyingType, with kind Primitive. Every other
    // query throws E_NOTIMPL through Fail. The load test below passes only if the loader completes
    // such a type from the framework by its name instead of asking it anything more.
    explicit NameOnlyType(rt::hstring name) : name_(std::move(name)) {}
    rt::hstring FullName() override { return name_; }
    xaml::TypeName UnderlyingType() override { return {name_, xaml::TypeKind::Primitive}; }
    rt::com_ptr<xaml::IXamlType> BaseType() override { Fail(); }
    rt::com_ptr<xaml::IXamlMember> ContentProperty() override { Fail(); }
    bool IsArray() override { Fail(); }
    bool IsCollection() override { Fail(); }
    bool IsConstructible() override { Fail(); }
    bool IsDictionary() override { Fail(); }
    bool IsMarkupExtension() override { Fail(); }
    bool IsBindable() override { Fail(); }
    rt::com_ptr<xaml::IXamlType> ItemType() override { Fail(); }
    rt::com_ptr<xaml::IXamlType> KeyType() override { Fail(); }
    rt::com_ptr<xaml::IXamlType> BoxedType() override { Fail(); }
    Object ActivateInstance() override { Fail(); }
    Object CreateFromString(const rt::hstring&) override { Fail(); }
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring&) override { Fail(); }
    void AddToVector(const Object&, const Object&) override { Fail(); }
    void AddToMap(const Object&, const Object&, const Object&) override { Fail(); }
    void RunInitializer() override { Fail(); }

  private:
    // Fail is [[noreturn]], so the overrides that return values compile with no return statement.
    [[noreturn]] static void Fail() { rt::throw_hresult(rt::E_NOTIMPL); }
    rt::hstring name_;
};

// "Harrowmere.Gauge": a progress bar whose base the provider names only
// ("Microsoft.UI.Xaml.Controls.Primitives.RangeBase"), with a Double member
// whose type is also named only, and an enumeration member.
rt::com_ptr<xaml::IXamlType> SplitOrientationType() {
    // This function-local static is built once, on the first call. GaugeMember and
    // ProgramApplication then share the same type object. The boxer turns the parsed integer into
    // a SplitOrientation box: "Vertical" gives 1, which gives SplitOrientation::Vertical.
    static const rt::com_ptr<xaml::IXamlType> type = rt::make<ProgramEnumerationType>(
        u"Harrowmere.SplitOrientation",
        std::vector<xaml::metadata::Enumerator>{{u"Horizontal", 0}, {u"Vertical", 1}},
        [](std::int32_t v) { return rt::box_value(static_cast<SplitOrientation>(v)); });
    return type;
}

// One class serves two members and picks its behaviour by name. "Level" is typed as a name-only
// Double; any other name is typed as SplitOrientation. Both are writable, neither is attached, and
// neither is a dependency property.
class GaugeMember final : public rt::implements<GaugeMember, xaml::IXamlMember> {
  public:
    explicit GaugeMember(rt::hstring name) : name_(std::move(name)) {}
    bool IsAttachable() override { return false; }
    bool IsDependencyProperty() override { return false; }
    bool IsReadOnly() override { return false; }
    rt::hstring Name() override { return name_; }
    rt::com_ptr<xaml::IXamlType> TargetType() override { return nullptr; }
    // Level's type is a new NameOnlyType on every call. Its CreateFromString throws, so text such
    // as "42.5" must be converted by the loader from the name "Double" alone.
    rt::com_ptr<xaml::IXamlType> Type() override {
        if (name_ == u"Level")
            return rt::make<NameOnlyType>(rt::hstring(u"Double"));
        return SplitOrientationType();
    }
    Object GetValue(const Object& instance) override {
        return instance.as<xaml::ProgressBar>()->Tag();
    }
    // Level takes a box that holds exactly a Double. Any other name unboxes a SplitOrientation,
    // which SplitOrientationType's boxer supplies, and re-boxes it into Tag.
    void SetValue(const Object& instance, const Object& value) override {
        auto bar = instance.as<xaml::ProgressBar>();
        if (name_ == u"Level")
            bar->Value(rt::unbox_value<double>(value)); // exactly a Double box
        else
            bar->Tag(rt::box_value(rt::unbox_value<SplitOrientation>(value)));
    }

  private:
    rt::hstring name_;
};

// GaugeType takes the ProgramType defaults and adds a constructor, two members and a base known
// only by the name RangeBase. Its instances are ProgressBars, so Width and Maximum are real
// properties, but the loader must find them through the name-only base.
class GaugeType final : public ProgramType<GaugeType> {
  public:
    rt::com_ptr<xaml::IXamlType> BaseType() override {
        return rt::make<NameOnlyType>(
            rt::hstring(u"Microsoft.UI.Xaml.Controls.Primitives.RangeBase"));
    }
    rt::hstring FullName() override { return u"Harrowmere.Gauge"; }
    bool IsConstructible() override { return true; }
    Object ActivateInstance() override {
        return rt::make<xaml::ProgressBar>().as<rt::IInspectable>();
    }
    // Only Level and Orientation are answered. Width, Maximum and Grid.Row in the markup must
    // therefore resolve outside this type.
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring& name) override {
        if (name == u"Level" || name == u"Orientation")
            return rt::make<GaugeMember>(name);
        return nullptr;
    }
};

// The application doubles as the metadata provider. asked records every name it is given, in call
// order and with duplicates, so a test can see which lookups reached it.
class ProgramApplication final
    : public rt::composes<ProgramApplication, xaml::Application, xaml::IXamlMetadataProvider> {
  public:
    // The TypeName overload forwards only the name and drops the kind.
    rt::com_ptr<xaml::IXamlType> GetXamlType(const xaml::TypeName& type) override {
        return GetXamlType(type.Name);
    }
    // The program's two types are built here. Every other name falls through to the library's
    // provider, which returns null for framework and unknown names.
    rt::com_ptr<xaml::IXamlType> GetXamlType(const rt::hstring& name) override {
        asked.push_back(name.str());
        if (name == u"Harrowmere.Gauge")
            return rt::make<GaugeType>();
        if (name == u"Harrowmere.SplitOrientation")
            return SplitOrientationType();
        // Everything else, as the program's provider does, from the library's.
        return LibraryProvider()->GetXamlType(name);
    }
    std::vector<xaml::XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }
    std::vector<std::u16string> asked;
};

// Markup puts the program's Gauge and the library's InfoBar in a framework Grid. Level="42.5" must
// become the Double 42.5. Orientation=" Vertical ", with spaces around it, must still parse to
// Vertical. Width and Maximum come from the framework through the name-only base, and Grid.Row is
// an attached member.
TEST_F(MarkupTest, MarkupProgramTypesComeFromTheApplicationsProvider) {
    auto application = rt::make_self<ProgramApplication>();
    auto window = NewWindow();
    // The last argument is the source name. Load errors quote it with a line number, as the next
    // test checks with "enum.xaml:3".
    xaml::LoadMarkupText(
        window.as<rt::IInspectable>(),
        "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
        "        xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"\n"
        "        xmlns:local=\"using:Harrowmere\">\n"
        "  <Grid>\n"
        "    <local:Gauge x:Name=\"G\" Level=\"42.5\" Orientation=\" Vertical \" Width=\"80\"\n"
        "                 Grid.Row=\"1\" Maximum=\"200\"/>\n"
        "    <InfoBar x:Name=\"I\" Title=\"Library\"/>\n"
        "  </Grid>\n"
        "</Window>\n",
        u"program.xaml");
    auto grid = window->Content().as<xaml::Grid>();
    auto gauge = grid->FindName(u"G").try_as<xaml::ProgressBar>();
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->Value(), 42.5) << "a Double member whose type is known by name only";
    EXPECT_EQ(rt::unbox_value<SplitOrientation>(gauge->Tag()), SplitOrientation::Vertical);
    EXPECT_EQ(gauge->Width(), 80.0) << "a framework member reached past a name-only base";
    EXPECT_EQ(gauge->Maximum(), 200.0);
    EXPECT_EQ(xaml::Grid::GetRow(gauge.as<xaml::FrameworkElement>()), 1);
    EXPECT_TRUE(grid->FindName(u"I").try_as<xaml::InfoBar>());

    // The log shows that Gauge and InfoBar went through the application's provider, while Grid
    // never did.
    const auto& asked = application->asked;
    EXPECT_NE(std::find(asked.begin(), asked.end(), u"Harrowmere.Gauge"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), u"Microsoft.UI.Xaml.Controls.InfoBar"),
              asked.end());
    EXPECT_EQ(std::find(asked.begin(), asked.end(), u"Microsoft.UI.Xaml.Controls.Grid"),
              asked.end())
        << "framework types are known without the provider";
}

TEST_F(MarkupTest, MarkupProgramEnumerationTextThatIsNoValueFails) {
    auto application = rt::make_self<ProgramApplication>();
    auto window = NewWindow();
    try {
        xaml::LoadMarkupText(window.as<rt::IInspectable>(),
                             "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/"
                             "presentation\"\n xmlns:local=\"using:Harrowmere\">\n"
                             "<local:Gauge Orientation=\"Diagonal\"/></Window>",
                             u"enum.xaml");
        // This line is reached only if the load returns. An exception of another type escapes the
        // catch and fails the test.
        FAIL() << "the load succeeded";
    } catch (const rt::hresult_error& error) {
        EXPECT_EQ(error.code(), rt::E_INVALIDARG);
        const std::string message = rt::to_utf8(error.message());
        EXPECT_NE(message.find("enum.xaml:3: the text \"Diagonal\" does not convert to "
                               "Harrowmere.SplitOrientation"),
                  std::string::npos)
            << message;
    }
}

// --- ms-appx locations ------------------------------------------------------------

TEST(MarkupUriTest, AppxLocationsResolveInsideTheApplicationFolder) {
    xaml::SetAppxFolder("/opt/app/markup");
    EXPECT_EQ(xaml::ResolveAppxUri(u"ms-appx:///MainWindow.xaml"),
              std::filesystem::path("/opt/app/markup/MainWindow.xaml"));
    EXPECT_EQ(xaml::ResolveAppxUri(u"MS-APPX:///Pages/a/../App.xaml"),
              std::filesystem::path("/opt/app/markup/Pages/App.xaml"));
    // Each of these must throw: climbing above the folder, a fourth slash that starts an absolute
    // path, another scheme, the bare root with no file, and a name with no scheme.
    for (const char16_t* outside :
         {u"ms-appx:///../secret.xaml", u"ms-appx:///a/../../x.xaml", u"ms-appx:////etc/passwd",
          u"http://host/App.xaml", u"ms-appx:///", u"App.xaml"})
        EXPECT_THROW(xaml::ResolveAppxUri(outside), rt::hresult_error) << rt::to_utf8(outside);
    // The folder is reset to empty, so later tests get the default folder.
    xaml::SetAppxFolder({});
}

// With no folder set, AppxFolder falls back to the source tree. That is a folder named xaml inside
// one named markup, whose grandparent also holds platform/xaml.
TEST(MarkupUriTest, WithoutAnInstalledFolderTheSourceTreeServes) {
    xaml::SetAppxFolder({});
    // The test runs from the build folder, which has no markup folder beside it.
    EXPECT_EQ(xaml::AppxFolder().filename(), "xaml");
    EXPECT_EQ(xaml::AppxFolder().parent_path().filename(), "markup");
    EXPECT_TRUE(std::filesystem::exists(xaml::AppxFolder().parent_path().parent_path() /
                                        "platform" / "xaml"));
}

} // namespace
} // namespace markup_test
