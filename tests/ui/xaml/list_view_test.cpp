// Item realisation of a ListView: phased item templates, recycling, new
// collections, changes inside the collection, item clicks.
#include "xaml/xaml.h"

#include "xaml_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct IRow : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Test.IRow");
    virtual rt::hstring Label() = 0;

  protected:
    ~IRow() = default;
};

class Row final : public rt::implements<Row, IRow> {
  public:
    explicit Row(rt::hstring label) : m_label(std::move(label)) {}
    rt::hstring Label() override { return m_label; }

  private:
    rt::hstring m_label;
};

using RowRef = rt::com_ptr<IRow>;
using Log = std::vector<std::string>;

std::string Utf8(const rt::hstring& text) {
    return rt::to_utf8(text);
}

// The compiled bindings of one realised row, as the list sees them: it records
// each phase and shows the row's label in phase 1.
class RowComponent final : public rt::implements<RowComponent, xaml::IDataTemplateComponent> {
  public:
    RowComponent(Log& log, rt::com_ptr<xaml::TextBlock> label)
        : m_log(log), m_label(std::move(label)) {}
    void Recycle() override {
        m_log.push_back("recycle " + m_shown);
        xaml::XamlBindingHelper::SuspendRendering(m_label);
    }
    void ProcessBindings(const rt::com_ptr<rt::IInspectable>& item, std::int32_t itemIndex,
                         std::int32_t phase, std::int32_t& nextPhase) override {
        m_shown = Utf8(item.as<IRow>()->Label());
        m_log.push_back("phase " + std::to_string(phase) + " " + m_shown + " @" +
                        std::to_string(itemIndex));
        if (phase == 1) {
            m_label->Text(item.as<IRow>()->Label());
            xaml::XamlBindingHelper::ResumeRendering(m_label);
        }
        nextPhase = phase < 2 ? phase + 1 : -1;
    }

  private:
    Log& m_log;
    rt::com_ptr<xaml::TextBlock> m_label;
    std::string m_shown;
};

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = rt::make_self<xaml::Window>();
        list = rt::make_self<xaml::ListView>();
        window->Content(list);
        list->ItemTemplate(rt::make_self<xaml::DataTemplate>([this] {
            ++templatesMade;
            auto root = rt::make_self<xaml::ListViewItem>();
            auto label = rt::make_self<xaml::TextBlock>();
            label->Name(u"label");
            root->Content(label->AsInspectable());
            xaml::XamlBindingHelper::SetDataTemplateComponent(
                root, rt::make<RowComponent>(log, label).as<xaml::IDataTemplateComponent>());
            root->Loaded(
                xaml::RoutedEventHandler([this, raw = root.get()](const auto&, const auto&) {
                    log.push_back("loaded " +
                                  Utf8(raw->FindName(u"label").as<xaml::TextBlock>()->Text()));
                }));
            return rt::com_ptr<xaml::UIElement>(root);
        }));
    }

    static rt::com_ptr<rt::IObservableVector<RowRef>>
    Rows(std::initializer_list<const char16_t*> labels) {
        std::vector<RowRef> rows;
        for (const char16_t* label : labels)
            rows.push_back(rt::make<Row>(label));
        return rt::single_threaded_observable_vector<RowRef>(std::move(rows));
    }

    std::string LabelAt(std::uint32_t index) {
        return Utf8(
            list->ContainerFromIndex(index)->FindName(u"label").as<xaml::TextBlock>()->Text());
    }

    xaml_test::PrivateRuntimeFolder runtimeFolder;
    rt::com_ptr<xaml::Window> window;
    rt::com_ptr<xaml::ListView> list;
    Log log;
    int templatesMade = 0;
};

TEST_F(ListViewTest, RealisesEveryItemPhaseByPhase) {
    list->ItemsSource(Rows({u"a", u"b", u"c"}));
    EXPECT_EQ(log, (Log{"phase 0 a @0", "phase 0 b @1", "phase 0 c @2", "loaded ", "loaded ",
                        "loaded ", "phase 1 a @0", "phase 1 b @1", "phase 1 c @2", "phase 2 a @0",
                        "phase 2 b @1", "phase 2 c @2"}));
    EXPECT_EQ(templatesMade, 3);
    EXPECT_EQ(list->RealizedCount(), 3u);
    EXPECT_EQ(LabelAt(2), "c");
    EXPECT_TRUE(list->ContainerFromIndex(0)->IsLive());
    EXPECT_TRUE(list->ContainerFromIndex(0)->IsNameScopeRoot());
    EXPECT_FALSE(list->FindName(u"label")) << "each realised row is a name scope of its own";
}

TEST_F(ListViewTest, FollowsChangesInsideTheCollectionAndReusesContainers) {
    auto rows = Rows({u"a", u"b", u"c"});
    list->ItemsSource(rows);
    log.clear();

    rows->RemoveAt(1);
    EXPECT_EQ(log, (Log{"recycle b"}));
    EXPECT_EQ(list->RealizedCount(), 2u);
    EXPECT_EQ(list->RecycledCount(), 1u);

    log.clear();
    rows->Append(rt::make<Row>(u"d"));
    EXPECT_EQ(templatesMade, 3) << "the recycled container shows the new row";
    EXPECT_EQ(list->RecycledCount(), 0u);
    EXPECT_EQ(log, (Log{"phase 0 d @2", "loaded b", "phase 1 d @2", "phase 2 d @2"}))
        << "a reused row is loaded again, still holding its old text until phase 1";
    EXPECT_EQ(LabelAt(0), "a");
    EXPECT_EQ(LabelAt(1), "c");
    EXPECT_EQ(LabelAt(2), "d");

    log.clear();
    rows->SetAt(0, rt::make<Row>(u"e"));
    EXPECT_EQ(LabelAt(0), "e");
    EXPECT_EQ(log.front(), "recycle a");
}

TEST_F(ListViewTest, ANewCollectionRecyclesTheOldRows) {
    auto first = Rows({u"a", u"b"});
    list->ItemsSource(first);
    log.clear();
    list->ItemsSource(Rows({u"x", u"y", u"z"}));
    EXPECT_EQ(templatesMade, 3) << "two containers are reused, one is new";
    EXPECT_EQ(log[0], "recycle a");
    EXPECT_EQ(log[1], "recycle b");
    EXPECT_EQ(LabelAt(0), "x");
    EXPECT_EQ(LabelAt(2), "z");

    // The old collection no longer reaches the list.
    log.clear();
    first->Append(rt::make<Row>(u"late"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list->RealizedCount(), 3u);

    list->ItemsSource(nullptr);
    EXPECT_EQ(list->RealizedCount(), 0u);
    EXPECT_EQ(list->RecycledCount(), 3u);
}

TEST_F(ListViewTest, ANewTemplateMakesNewRows) {
    list->ItemsSource(Rows({u"a", u"b"}));
    auto first = list->ContainerFromIndex(0);
    list->ItemTemplate(rt::make_self<xaml::DataTemplate>(
        [] { return rt::com_ptr<xaml::UIElement>(rt::make_self<xaml::ListViewItem>()); }));
    EXPECT_EQ(list->RealizedCount(), 2u);
    EXPECT_NE(list->ContainerFromIndex(0), first) << "rows of the old template are not reused";
    EXPECT_FALSE(list->ContainerFromIndex(0)->FindName(u"label"));
}

TEST_F(ListViewTest, ItemClickReportsTheClickedItemWhenEnabled) {
    auto rows = Rows({u"a", u"b"});
    list->ItemsSource(rows);
    std::vector<std::string> clicked;
    list->ItemClick(
        xaml::ItemClickEventHandler([&](const rt::com_ptr<rt::IInspectable>& sender,
                                        const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
            EXPECT_TRUE(rt::same_object(sender, list));
            clicked.push_back(Utf8(args->ClickedItem().as<IRow>()->Label()));
        }));
    list->ClickItem(1);
    EXPECT_TRUE(clicked.empty()) << "item clicks are off by default";
    list->IsItemClickEnabled(true);
    list->ClickItem(1);
    list->ClickItem(7);
    EXPECT_EQ(clicked, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(rt::same_object(rt::box_value(rows->GetAt(1)), list->ItemAt(1)));
}

TEST_F(ListViewTest, WithoutATemplateEachItemIsTheDataContextOfItsContainer) {
    list->ItemTemplate(nullptr);
    auto rows = Rows({u"a"});
    list->ItemsSource(rows);
    auto container = list->ContainerFromIndex(0);
    ASSERT_TRUE(container);
    EXPECT_TRUE(rt::same_object(container->DataContext(), rows->GetAt(0)));
}

} // namespace
