// Connection of numbered elements: the component's Connect and
// GetBindingConnector in document order, the connectors it returns receiving
// the ids of their scope, and item templates realised with a connector each.
#include "markup_test_support.h"

#include "xaml/list_view.h"
#include "xaml/markup_loader.h"
#include "xaml/panels.h"
#include "xaml/text_controls.h"

namespace markup_test {
namespace {

using Lines = std::vector<std::string>;

// The three calls a numbered element of the window's own scope gets when the
// window's binding connector (scope 1) is open.
void ExpectWindowScoped(Lines& expected, int id) {
    // The three entries are pushed in the order the log must record them. First comes the
    // component's Connect, then its GetBindingConnector for the same id, then Connect on the scope
    // 1 connector. The expected logs show that connector stays open for every later element of the
    // window's scope.
    expected.push_back("Connect " + std::to_string(id));
    expected.push_back("GetBindingConnector " + std::to_string(id));
    expected.push_back("S1.Connect " + std::to_string(id));
}

// The ListView is expected at id 9 of connections.xaml. On a mismatch the EXPECT records a failure
// and nullptr comes back, so a caller must check the result before calling LoadContent.
rt::com_ptr<xaml::DataTemplate> ListTemplate(const RecordingWindow& window) {
    auto list = window.Element(9).try_as<xaml::ListView>();
    EXPECT_TRUE(list);
    return list ? list->ItemTemplate() : nullptr;
}

// NewWindow gets the set {1, 4}. The logs below show that only those ids receive a binding
// connector. Id 1 is reached during the load and id 4 only when the template is realised, so one
// scope exists after loading.
TEST_F(MarkupTest, MarkupConnectsEveryNumberedElementInDocumentOrder) {
    auto window = NewWindow(std::set<int>{1, 4});
    xaml::LoadMarkup(window.as<rt::IInspectable>(),
                     rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
    Lines expected = {"Connect 1", "GetBindingConnector 1", "S1.Connect 1"};
    // The ids are in document order, not numeric order. The template element 3 comes after 9 and
    // 12 comes last. The template's inner ids 4, 10 and 11 are absent because they are not
    // connected at load.
    for (int id : {2, 5, 6, 7, 8, 9, 3, 12})
        ExpectWindowScoped(expected, id);
    EXPECT_EQ(*window->log, expected);

    EXPECT_TRUE(rt::same_object(window->Element(1), window.as<rt::IInspectable>()));
    EXPECT_TRUE(window->Element(2).try_as<xaml::Grid>());
    EXPECT_TRUE(window->Element(3).try_as<xaml::DataTemplate>()) << "the template element itself";
    EXPECT_TRUE(window->Element(8).try_as<xaml::TextBlock>());
    EXPECT_FALSE(window->Element(4)) << "template content is not connected at load";
    // Only id 1's connector exists at this point. Id 4 asks for its connector only when the
    // template is realised.
    ASSERT_EQ(window->scopes.size(), 1u);
}

TEST_F(MarkupTest, MarkupTemplateRealisedTwiceGetsTwoConnectors) {
    auto window = NewWindow(std::set<int>{1, 4});
    xaml::LoadMarkup(window.as<rt::IInspectable>(),
                     rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
    auto itemTemplate = ListTemplate(*window);
    ASSERT_TRUE(itemTemplate);
    // The template is fetched before the log is cleared, so the comparison below holds only the
    // realisation calls.
    window->log->clear();

    // Each LoadContent asks GetBindingConnector 4 afresh and gets a new connector. Scope 1 is the
    // window's, so the first copy talks to S2 and the second to S3.
    auto first = itemTemplate->LoadContent();
    auto second = itemTemplate->LoadContent();
    ASSERT_TRUE(first && second);
    const Lines expected = {"GetBindingConnector 4", "S2.Connect 4",          "S2.Connect 10",
                            "S2.Connect 11",         "GetBindingConnector 4", "S3.Connect 4",
                            "S3.Connect 10",         "S3.Connect 11"};
    EXPECT_EQ(*window->log, expected);
    ASSERT_EQ(window->scopes.size(), 3u);
    // scopes[0] is the window's scope. In each copy's scope the targets are in connect order:
    // front() is that copy's root (id 4) and index 1 is its element 10.
    EXPECT_TRUE(rt::same_object(window->scopes[1]->targets.front(), first));
    EXPECT_TRUE(rt::same_object(window->scopes[2]->targets.front(), second));
    EXPECT_FALSE(rt::same_object(window->scopes[1]->targets[1], window->scopes[2]->targets[1]))
        << "each copy has its own elements";
}

TEST_F(MarkupTest, MarkupListRealisingItsRowsConnectsEachCopy) {
    auto window = NewWindow(std::set<int>{1, 4});
    xaml::LoadMarkup(window.as<rt::IInspectable>(),
                     rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
    auto list = window->Element(9).as<xaml::ListView>();
    window->log->clear();
    // Setting ItemsSource to two boxed strings makes the list realise one row per item. Each row
    // realises the item template, so the log matches two direct LoadContent calls.
    list->ItemsSource(rt::single_threaded_observable_vector<rt::com_ptr<rt::IInspectable>>(
                          {rt::box_value(rt::hstring(u"a")), rt::box_value(rt::hstring(u"b"))})
                          .as<rt::IInspectable>());
    const Lines expected = {"GetBindingConnector 4", "S2.Connect 4",          "S2.Connect 10",
                            "S2.Connect 11",         "GetBindingConnector 4", "S3.Connect 4",
                            "S3.Connect 10",         "S3.Connect 11"};
    EXPECT_EQ(*window->log, expected);
    // A container at index 1 shows that the second row exists.
    EXPECT_TRUE(list->ContainerFromIndex(1));
}

TEST_F(MarkupTest, MarkupWithoutConnectorsOnlyTheComponentHears) {
    // No ids are given, so no binding connector is returned. No S-prefixed lines appear and every
    // element gets only the component's two calls.
    auto window = NewWindow();
    xaml::LoadMarkup(window.as<rt::IInspectable>(),
                     rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
    Lines expected;
    for (int id : {1, 2, 5, 6, 7, 8, 9, 3, 12}) {
        expected.push_back("Connect " + std::to_string(id));
        expected.push_back("GetBindingConnector " + std::to_string(id));
    }
    EXPECT_EQ(*window->log, expected);

    // A template root without a connector leaves its inner elements alone.
    window->log->clear();
    ASSERT_TRUE(ListTemplate(*window)->LoadContent());
    // Only the root's GetBindingConnector is logged. The component's Connect is not called for
    // template content, and with no connector the elements 10 and 11 get no call at all.
    EXPECT_EQ(*window->log, (Lines{"GetBindingConnector 4"}));
}

TEST_F(MarkupTest, MarkupTemplateOutlivingItsComponentStillRealises) {
    // Declared outside the block so the template survives the window that loaded it.
    rt::com_ptr<xaml::DataTemplate> itemTemplate;
    {
        auto window = rt::make_self<RecordingWindow>(std::set<int>{1, 4});
        xaml::LoadMarkup(window.as<rt::IInspectable>(),
                         rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
        itemTemplate = ListTemplate(*window);
        // The window's content is detached and DropRecords is called before the block ends, so
        // itemTemplate alone keeps the template. LoadContent must then still build its Grid root.
        window->Content(nullptr);
        window->DropRecords();
    }
    ASSERT_TRUE(itemTemplate);
    EXPECT_TRUE(itemTemplate->LoadContent().try_as<xaml::Grid>());
}

TEST_F(MarkupTest, MarkupComponentWithoutConnectorLoads) {
    // The test treats a plain Window as a component without a connector. The load must still set a
    // Grid as its content.
    auto window = rt::make_self<xaml::Window>();
    xaml::LoadMarkup(window.as<rt::IInspectable>(),
                     rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
    EXPECT_TRUE(window->Content().try_as<xaml::Grid>());
}

// A failure raised by the component's Connect ends the load with its code,
// naming the file and line of the element.
class RefusingWindow final
    : public rt::composes<RefusingWindow, xaml::Window, xaml::IComponentConnector> {
  public:
    // Only id 6 is refused. In document order ids 1, 2 and 5 have already been connected by then.
    void Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>&) override {
        if (id == 6)
            rt::throw_hresult(rt::E_NOINTERFACE);
    }
    // Returning nullptr for every id opens no scope, so the only failure comes from Connect.
    rt::com_ptr<xaml::IComponentConnector>
    GetBindingConnector(std::int32_t, const rt::com_ptr<rt::IInspectable>&) override {
        return nullptr;
    }
};

TEST_F(MarkupTest, MarkupConnectFailureFailsTheLoad) {
    auto window = rt::make_self<RefusingWindow>();
    try {
        xaml::LoadMarkup(window.as<rt::IInspectable>(),
                         rt::make_self<xaml::Uri>(u"ms-appx:///connections.xaml"));
        FAIL() << "the load succeeded";
    } catch (const rt::hresult_error& error) {
        EXPECT_EQ(error.code(), rt::E_NOINTERFACE);
        const std::string message = rt::to_utf8(error.message());
        EXPECT_NE(message.find("connections.xaml:8:"), std::string::npos) << message;
        EXPECT_NE(message.find("connecting element 6"), std::string::npos) << message;
    }
}

} // namespace
} // namespace markup_test
