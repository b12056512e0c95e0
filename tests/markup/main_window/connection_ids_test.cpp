// The glue's tables against the program's own window markup: every connection id that a table
// names stands in the markup on an element of the tag its name promises, every id of the markup
// has a name and is used by a table (the data templates aside, which the loader handles
// itself), and every table's element fits the kind and events that the table expects of it.
#include "recording_window.h"

#include "markup/connection.h"
#include "markup/connection_ids.h"
#include "markup/item_template_bindings.h"
#include "markup/main_window_bindings.h"
#include "markup/text_bindings.h"

#include "xaml/list_view.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace windowtest {
namespace {

using markup::ConnectionId;
using markup::NumberOf;
using ConnectionIds = RecordingWindowTest;

// One numbered element of the markup: its tag and, inside an item template, the number of the
// template's DataTemplate (0 outside every template).
struct MarkupElement {
    std::string tag;
    std::int32_t inTemplate = 0;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The numbered elements of the window's markup by number, each with its tag less any namespace
// prefix; a number found twice fails the test.
std::map<std::int32_t, MarkupElement> NumberedElements() {
    const std::string text = ReadFile(HARROWMERE_MARKUP_FOLDER "/MainWindow.xaml");
    EXPECT_FALSE(text.empty());
    std::map<std::int32_t, MarkupElement> found;
    const std::regex element(R"(<(?:\w+:)?([A-Za-z.]+)\s[^>]*?x:ConnectionId="(\d+)\")");
    std::int32_t openTemplate = 0;
    std::size_t templateEnd = std::string::npos;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), element);
         it != std::sregex_iterator(); ++it) {
        const auto position = static_cast<std::size_t>(it->position());
        if (openTemplate != 0 && position > templateEnd)
            openTemplate = 0;
        const std::int32_t number = std::stoi((*it)[2].str());
        const std::string tag = (*it)[1].str();
        EXPECT_FALSE(found.contains(number)) << "connection id " << number << " twice";
        found[number] = {tag, openTemplate};
        if (tag == "DataTemplate") {
            openTemplate = number;
            templateEnd = text.find("</DataTemplate>", position);
        }
    }
    return found;
}

// Every name of the enumeration with its number and the tag it promises.
struct Named {
    const char* name;
    std::int32_t number;
    const char* tag;
};
constexpr Named kNamed[] = {
#define HARROWMERE_NAMED_ID(name, number, tag) {#name, number, #tag},
    HARROWMERE_CONNECTION_IDS(HARROWMERE_NAMED_ID)
#undef HARROWMERE_NAMED_ID
};

constexpr ConnectionId kTemplateRoots[] = {ConnectionId::FolderEntryRoot, ConnectionId::FileRowRoot,
                                           ConnectionId::TorrentRowRoot};

TEST(ConnectionIdNames, EveryNameStandsOnItsElementAndEveryNumberHasAName) {
    const auto markup = NumberedElements();
    ASSERT_FALSE(markup.empty());
    std::set<std::int32_t> named;
    for (const Named& id : kNamed) {
        named.insert(id.number);
        const auto found = markup.find(id.number);
        ASSERT_NE(found, markup.end()) << id.name << " (" << id.number << ") is not in the markup";
        EXPECT_EQ(found->second.tag, id.tag) << id.name << " (" << id.number << ")";
    }
    for (const auto& [number, element] : markup)
        EXPECT_TRUE(named.contains(number)) << element.tag << " " << number << " has no name";
    EXPECT_EQ(NumberOf(markup::kLastConnectionId), markup.rbegin()->first);
}

TEST(ConnectionIdNames, EveryNumberOfTheMarkupIsUsedByATable) {
    std::set<std::int32_t> used;
    const auto add = [&](const std::vector<ConnectionId>& ids) {
        for (ConnectionId id : ids)
            used.insert(NumberOf(id));
    };
    add(markup::ConnectionIdsWithEvents());
    add(markup::ConnectionIdsKeptByWindowBindings());
    add(markup::ConnectionIdsSetByWindowBindings());
    for (ConnectionId root : kTemplateRoots)
        add(markup::ConnectionIdsOfItemTemplate(root));
    for (const markup::TextStep& step : markup::TextSteps())
        for (const markup::TextTarget& target : step.targets)
            used.insert(target.connectionId);
#define HARROWMERE_FIELD_ID(id, name, type) used.insert(NumberOf(ConnectionId::id));
    HARROWMERE_MAIN_WINDOW_ELEMENTS(HARROWMERE_FIELD_ID)
#undef HARROWMERE_FIELD_ID
    used.insert(NumberOf(ConnectionId::Window)); // the window's own bindings scope

    for (const auto& [number, element] : NumberedElements()) {
        if (element.tag == "DataTemplate") {
            EXPECT_FALSE(used.contains(number)) << "a template itself is the loader's";
        } else {
            EXPECT_TRUE(used.contains(number)) << element.tag << " " << number << " is unused";
        }
    }
}

TEST(ConnectionIdNames, EachTemplateTableNamesTheElementsOfItsOwnTemplate) {
    const auto markup = NumberedElements();
    for (ConnectionId root : kTemplateRoots) {
        const auto ids = markup::ConnectionIdsOfItemTemplate(root);
        ASSERT_FALSE(ids.empty()) << NumberOf(root);
        EXPECT_EQ(ids.front(), root) << "the root first";
        // The root is the template's first numbered element.
        const std::int32_t owner = markup.at(NumberOf(root)).inTemplate;
        ASSERT_NE(owner, 0) << NumberOf(root);
        EXPECT_EQ(markup.upper_bound(owner)->first, NumberOf(root));
        std::set<std::int32_t> inTable;
        for (ConnectionId id : ids) {
            inTable.insert(NumberOf(id));
            EXPECT_EQ(markup.at(NumberOf(id)).inTemplate, owner) << NumberOf(id);
        }
        for (const auto& [number, element] : markup) {
            if (element.inTemplate == owner) {
                EXPECT_TRUE(inTable.contains(number)) << number << " of template " << owner;
            }
        }
    }
    EXPECT_TRUE(markup::ConnectionIdsOfItemTemplate(ConnectionId::List1).empty());
}

// The window's scope, loaded from the real markup: each table's element is of the kind the
// table takes (a wrong kind fails with E_NOINTERFACE) and carries the events it wires.
TEST_F(ConnectionIds, EveryTableTakesTheElementOfItsIdAsTheKindItExpects) {
    const rt::weak_ref<IMainWindow> weak(window.as<IMainWindow>());
    const auto elementOf = [&](ConnectionId id) -> Object {
        if (id == ConnectionId::Window)
            return window.as<rt::IInspectable>();
        const auto found = window->elements.find(NumberOf(id));
        return found == window->elements.end() ? nullptr : found->second;
    };

    for (ConnectionId id : markup::ConnectionIdsWithEvents()) {
        const Object element = elementOf(id);
        ASSERT_TRUE(element) << NumberOf(id) << " was never connected";
        EXPECT_NO_THROW(markup::ConnectWindowEvents(NumberOf(id), element, weak)) << NumberOf(id);
    }

    const auto bindings = markup::MakeMainWindowBindings();
    const auto kept = markup::ConnectionIdsKeptByWindowBindings();
    const std::set<ConnectionId> keptIds(kept.begin(), kept.end());
    for (ConnectionId id : kept) {
        const Object element = elementOf(id);
        ASSERT_TRUE(element) << NumberOf(id) << " was never connected";
        EXPECT_NO_THROW(bindings->Connect(NumberOf(id), element)) << NumberOf(id);
    }
    for (ConnectionId id : markup::ConnectionIdsSetByWindowBindings())
        EXPECT_TRUE(keptIds.contains(id)) << NumberOf(id) << " is bound but never kept";
    for (const markup::TextStep& step : markup::TextSteps())
        for (const markup::TextTarget& target : step.targets)
            EXPECT_TRUE(keptIds.contains(static_cast<ConnectionId>(target.connectionId)))
                << target.connectionId << " shows a text but is never kept";

#define HARROWMERE_CHECK_FIELD_ID(id, name, type)                                                  \
    EXPECT_TRUE(window->name() && rt::same_object(window->name(), elementOf(ConnectionId::id)))    \
        << #name;
    HARROWMERE_MAIN_WINDOW_ELEMENTS(HARROWMERE_CHECK_FIELD_ID)
#undef HARROWMERE_CHECK_FIELD_ID

    // A realised row of each template connects every element its table names, each of the
    // kind the table takes, and opens its scope at the root of the table.
    const std::pair<rt::com_ptr<xaml::ListView>, ConnectionId> lists[] = {
        {window->List3(), ConnectionId::FolderEntryRoot},
        {window->List2(), ConnectionId::FileRowRoot},
        {window->List1(), ConnectionId::TorrentRowRoot},
    };
    for (const auto& [list, root] : lists) {
        window->log->clear();
        decltype(list->ItemTemplate()->LoadContent()) content;
        EXPECT_NO_THROW(content = list->ItemTemplate()->LoadContent()) << NumberOf(root);
        EXPECT_EQ(*window->log, std::vector<std::string>{"GetBindingConnector " +
                                                         std::to_string(NumberOf(root))});
        EXPECT_TRUE(content && xaml::XamlBindingHelper::GetDataTemplateComponent(content))
            << NumberOf(root);
    }
}

} // namespace
} // namespace windowtest
