// Every way a load fails: the error's code, and a message that names the file,
// the line and the cause.
#include "markup_test_support.h"

#include "xaml/list_view.h"
#include "xaml/markup_document.h"
#include "xaml/markup_loader.h"

namespace markup_test {
namespace {

constexpr const char* kHeader =
    "<Window xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
    "        xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\"\n"
    "        xmlns:local=\"using:Harrowmere\">\n";

struct ErrorCase {
    const char* name;
    const char* body; // starts on line 4
    const char* line; // "case.xaml:<line>:"
    // Matched as a substring anywhere in the message.
    const char* cause;
    // Compared exactly with the code of the raised error.
    rt::HRESULT code;
};

const ErrorCase kCases[] = {
    {"UnknownType", "<Gird/>", "case.xaml:4:", "unknown type Gird",
     xaml::markup::E_XAMLPARSEFAILED},
    {"UnknownProgramType", "<Grid>\n<local:Nothing/>\n</Grid>",
     "case.xaml:5:", "unknown type local:Nothing", xaml::markup::E_XAMLPARSEFAILED},
    {"UndeclaredPrefix", "<Grid>\n<foo:Bar/>\n</Grid>", "case.xaml:5:",
     "the prefix \"foo\" of foo:Bar is not declared", xaml::markup::E_XAMLPARSEFAILED},
    {"UnknownMember", "<Grid Colour=\"Red\"/>", "case.xaml:4:",
     "unknown member Microsoft.UI.Xaml.Controls.Grid.Colour", xaml::markup::E_XAMLPARSEFAILED},
    {"UnknownAttachedMember", "<Grid>\n\n<TextBlock Grid.Rows=\"1\"/></Grid>", "case.xaml:6:",
     "unknown member Microsoft.UI.Xaml.Controls.Grid.Rows", xaml::markup::E_XAMLPARSEFAILED},
    {"NumberThatIsNot", "<Grid Width=\"wide\"/>",
     "case.xaml:4:", "the text \"wide\" does not convert to Double for Width", rt::E_INVALIDARG},
    {"BadGridLength",
     "<Grid><Grid.ColumnDefinitions><ColumnDefinition Width=\"x*\"/>"
     "</Grid.ColumnDefinitions></Grid>",
     "case.xaml:4:", "does not convert to Microsoft.UI.Xaml.GridLength for Width",
     rt::E_INVALIDARG},
    {"BadEnumeration", "<Grid Visibility=\"Hidden\"/>", "case.xaml:4:",
     "\"Hidden\" does not convert to Microsoft.UI.Xaml.Visibility", rt::E_INVALIDARG},
    {"Int32BeyondItsRange", "<Grid>\n<TextBlock Grid.Row=\"3000000000\"/>\n</Grid>",
     "case.xaml:5:", "the text \"3000000000\" does not convert to Int32 for Row", rt::E_INVALIDARG},
    {"Int32WithAFraction", "<Grid>\n<TextBlock Grid.Column=\"1.5\"/>\n</Grid>",
     "case.xaml:5:", "the text \"1.5\" does not convert to Int32 for Column", rt::E_INVALIDARG},
    {"Int32Infinite", "<Grid>\n<TextBlock Grid.Row=\"-inf\"/>\n</Grid>",
     "case.xaml:5:", "the text \"-inf\" does not convert to Int32 for Row", rt::E_INVALIDARG},
    {"EnumerationNumberBeyondInt32", "<Grid Visibility=\"4294967297\"/>", "case.xaml:4:",
     "\"4294967297\" does not convert to Microsoft.UI.Xaml.Visibility", rt::E_INVALIDARG},
    {"ThicknessOfThreeLengths", "<Grid Margin=\"1,2,3\"/>", "case.xaml:4:",
     "the text \"1,2,3\" does not convert to Microsoft.UI.Xaml.Thickness for Margin",
     rt::E_INVALIDARG},
    {"BadBoolean", "<CheckBox IsChecked=\"yes\"/>", "case.xaml:4:", "\"yes\" does not convert",
     rt::E_INVALIDARG},
    {"MissingResource", "<Grid>\n<Rectangle Fill=\"{StaticResource Nowhere}\"/>\n</Grid>",
     "case.xaml:5:", "the resource \"Nowhere\" is not found", xaml::markup::E_XAMLPARSEFAILED},
    {"UnsupportedExtension", "<TextBlock Text=\"{Binding Name}\"/>", "case.xaml:4:",
     "unsupported markup extension {Binding Name}", xaml::markup::E_XAMLPARSEFAILED},
    {"UnknownDirective", "<Grid x:Shared=\"False\"/>", "case.xaml:4:", "unknown directive x:Shared",
     xaml::markup::E_XAMLPARSEFAILED},
    {"BadConnectionId", "<Grid x:ConnectionId=\"two\"/>", "case.xaml:4:",
     "x:ConnectionId \"two\" is not a positive number", xaml::markup::E_XAMLPARSEFAILED},
    {"KeylessResource",
     "<Grid><Grid.Resources><SolidColorBrush Color=\"Red\"/></Grid.Resources>"
     "</Grid>",
     "case.xaml:4:", "a dictionary entry needs an x:Key", xaml::markup::E_XAMLPARSEFAILED},
    {"TwoValuesForOne", "<Button>\n<TextBlock/>\n<TextBlock/>\n</Button>",
     "case.xaml:6:", "Content takes one value", xaml::markup::E_XAMLPARSEFAILED},
    {"NoContentProperty", "<Grid>\n<Rectangle>\n<TextBlock/>\n</Rectangle>\n</Grid>",
     "case.xaml:6:", "has no content property", xaml::markup::E_XAMLPARSEFAILED},
    {"NotCreatable", "<Grid>\n<Panel/>\n</Grid>",
     "case.xaml:5:", "the type Microsoft.UI.Xaml.Controls.Panel cannot be created",
     xaml::markup::E_XAMLPARSEFAILED},
    {"TemplateWithTwoRoots",
     "<ListView>\n<ListView.ItemTemplate>\n<DataTemplate>\n<Grid/><Grid/>\n"
     "</DataTemplate></ListView.ItemTemplate></ListView>",
     "case.xaml:6:", "a template holds exactly one element", xaml::markup::E_XAMLPARSEFAILED},
    {"SetterWithoutTarget",
     "<Grid><Grid.Resources><Style x:Key=\"s\">\n<Setter Property=\"Width\" "
     "Value=\"1\"/></Style></Grid.Resources></Grid>",
     "case.xaml:5:", "a Setter outside a Style with a TargetType", xaml::markup::E_XAMLPARSEFAILED},
    {"SetterUnknownProperty",
     "<Grid><Grid.Resources><Style x:Key=\"s\" TargetType=\"Grid\">\n"
     "<Setter Property=\"Colour\" Value=\"1\"/></Style></Grid.Resources></Grid>",
     "case.xaml:5:", "unknown property Colour in a Setter", xaml::markup::E_XAMLPARSEFAILED},
    {"WrongElementType",
     "<Grid>\n<Grid.ColumnDefinitions><TextBlock/></Grid.ColumnDefinitions>\n"
     "</Grid>",
     "case.xaml:5:", "cannot add to", rt::E_NOINTERFACE},
};

// How a case is named in test listings.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

// Parameterised fixture: every kCases entry runs FailsNamingFileLineAndCause once.
class MarkupErrorsTest : public MarkupTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MarkupErrorsTest, FailsNamingFileLineAndCause) {
    const ErrorCase& c = GetParam();
    auto window = NewWindow();
    try {
        // The body is framed by the header and a closing tag. case.xaml is the source name the
        // message must begin with.
        xaml::LoadMarkupText(window.as<rt::IInspectable>(),
                             std::string(kHeader) + c.body + "\n</Window>\n", u"case.xaml");
        FAIL() << "the load succeeded";
    } catch (const rt::hresult_error& error) {
        const std::string message = rt::to_utf8(error.message());
        // rfind with position 0 only matches at the start, so this requires the message to begin
        // with "case.xaml:<line>:".
        EXPECT_EQ(message.rfind(c.line, 0), 0u) << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        EXPECT_EQ(error.code(), c.code) << message;
    }
}

// The generator names each instance after the case's name field. Google Test requires these names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MarkupErrorsTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The message of the error a call raises (empty when it raises none).
template <typename F> std::pair<rt::HRESULT, std::string> ErrorOf(F&& f) {
    // Only rt::hresult_error is caught, so any other exception escapes and fails the test. A call
    // that raises nothing yields S_OK and an empty message.
    try {
        f();
    } catch (const rt::hresult_error& error) {
        return {error.code(), rt::to_utf8(error.message())};
    }
    return {rt::S_OK, {}};
}

TEST_F(MarkupTest, MarkupMissingFileNamesTheFile) {
    auto window = NewWindow();
    auto [code, message] = ErrorOf([&] {
        xaml::LoadMarkup(window.as<rt::IInspectable>(),
                         rt::make_self<xaml::Uri>(u"ms-appx:///Absent.xaml"));
    });
    // A missing file has its own code, distinct from a parse failure.
    EXPECT_EQ(code, xaml::markup::E_MARKUP_FILE_NOT_FOUND);
    EXPECT_NE(message.find("Absent.xaml"), std::string::npos) << message;
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
}

TEST_F(MarkupTest, MarkupMalformedFileNamesTheLine) {
    auto window = NewWindow();
    auto [code, message] = ErrorOf([&] {
        xaml::LoadMarkup(window.as<rt::IInspectable>(),
                         rt::make_self<xaml::Uri>(u"ms-appx:///malformed.xaml"));
    });
    EXPECT_EQ(code, xaml::markup::E_XAMLPARSEFAILED);
    // The message pairs the fixture's name with the line of the malformed markup, in the same
    // file:line: form as other failures.
    EXPECT_NE(message.find("malformed.xaml:6: malformed markup"), std::string::npos) << message;
}

TEST_F(MarkupTest, MarkupEmptyTextHasNoRoot) {
    auto window = NewWindow();
    auto [code, message] =
        ErrorOf([&] { xaml::LoadMarkupText(window.as<rt::IInspectable>(), "", u"empty.xaml"); });
    EXPECT_EQ(code, xaml::markup::E_XAMLPARSEFAILED);
    // With no element at all there is no line to name, so only the file-name prefix is required.
    EXPECT_EQ(message.rfind("empty.xaml", 0), 0u) << message;
}

TEST_F(MarkupTest, MarkupFailureInsideARealisedTemplateNamesItsLine) {
    auto window = NewWindow();
    xaml::LoadMarkupText(window.as<rt::IInspectable>(),
                         std::string(kHeader) +
                             "<ListView x:Name=\"L\">\n<ListView.ItemTemplate>\n<DataTemplate>\n"
                             "<TextBlock Text=\"{StaticResource Later}\"/>\n</DataTemplate>\n"
                             "</ListView.ItemTemplate></ListView>\n</Window>\n",
                         u"template.xaml");
    auto list = window->Content().try_as<xaml::ListView>();
    ASSERT_TRUE(list);
    // The failure appears only when LoadContent realises the template, and it still names the
    // original file and line.
    auto [code, message] = ErrorOf([&] { list->ItemTemplate()->LoadContent(); });
    EXPECT_EQ(code, xaml::markup::E_XAMLPARSEFAILED);
    EXPECT_NE(message.find("template.xaml:7: the resource \"Later\" is not found"),
              std::string::npos)
        << message;
}

} // namespace
} // namespace markup_test
