// The torrent list: one row per torrent of the session, by name, through the torrent filter.
#include "shell/main_window_lists.h"

#include "core/session.h"
#include "shell/support/shell_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;
using namespace shelltest;

TEST(TorrentList, IsEmptyWithoutASessionAndReplacedAtEveryRead) {
    ASSERT_FALSE(g_session);
    const TorrentList first = Children(u"");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Size(), 0u);
    EXPECT_EQ(g_torrentList.Get(), first);
    const TorrentList second = Children(u"x");
    EXPECT_NE(second, first);
    EXPECT_EQ(g_torrentList.Get(), second);
    g_torrentList.Get() = nullptr;
}

class TorrentListOfSession : public ::testing::Test {
  protected:
    ShellSession session;
};

TEST_F(TorrentListOfSession, SortsNamesByTheirBytesCapitalsFirst) {
    const std::vector<std::string> added = {"b", "B", "ab", "Äpfel", "a", "Zebra", "a"};
    std::vector<lt::torrent_handle> torrents;
    for (const std::string& name : added)
        torrents.push_back(session.AddWithoutMetadata(name));

    const TorrentList rows = Children(u"");
    EXPECT_EQ(NamesOf(rows),
              (std::vector<std::u16string>{u"B", u"Zebra", u"a", u"a", u"ab", u"b", u"Äpfel"}));
    for (const rt::com_ptr<ITorrentItem>& row : rows)
        EXPECT_EQ(rt::get_class_name(row.get()), u"Harrowmere.TorrentItem");

    // The same order pairwise, read from the torrents themselves.
    EXPECT_TRUE(TorrentNameLess(torrents[1], torrents[4]));  // B < a
    EXPECT_TRUE(TorrentNameLess(torrents[4], torrents[2]));  // a < ab, a prefix first
    EXPECT_FALSE(TorrentNameLess(torrents[2], torrents[4])); // ab > a
    EXPECT_TRUE(TorrentNameLess(torrents[0], torrents[3]));  // b < Ä (0xC3)
    EXPECT_FALSE(TorrentNameLess(torrents[4], torrents[6])); // equal names
}

TEST_F(TorrentListOfSession, KeepsTheTorrentsWhoseNameHoldsTheFilter) {
    for (const char* name : {"Ubuntu 24.04", "Debian 12", "É-name", "é-name", "xABy"})
        session.AddWithoutMetadata(name);
    struct Case {
        std::u16string filter;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {u"", {u"Debian 12", u"Ubuntu 24.04", u"xABy", u"É-name", u"é-name"}},
        {u"ubuntu", {u"Ubuntu 24.04"}},
        {u"ab", {u"xABy"}},
        {u"é", {u"é-name"}},
        {u"-name", {u"É-name", u"é-name"}},
        {u"nothing", {}},
    };
    for (const Case& c : cases) {
        const TorrentList rows = Children(c.filter);
        EXPECT_EQ(NamesOf(rows), c.names) << rt::to_utf8(c.filter);
        EXPECT_EQ(g_torrentList.Get(), rows);
    }
}

TEST_F(TorrentListOfSession, RowsHoldTheirTorrentsHandle) {
    TorrentUserData* record = CreateTorrentUserData(4);
    const lt::torrent_handle torrent = session.AddWithoutMetadata("Only", record);
    const TorrentList rows = Children(u"");
    ASSERT_EQ(rows->Size(), 1u);
    const auto* handle = reinterpret_cast<const lt::torrent_handle*>(rows->GetAt(0)->handle());
    EXPECT_EQ(*handle, torrent);
    record->selected = true;
    EXPECT_TRUE(rows->GetAt(0)->Sel());
}

// A key in the filter filters the rows of the last build again: it keeps what a build keeps, and
// a name that a progress pass read anew since the last key is matched as it is now.
TEST_F(TorrentListOfSession, AFilterKeyMatchesTheNamesAsTheyAreNow) {
    for (const char* name : {"Ubuntu 24.04", "Debian 12", "É-name", "é-name", "xABy"})
        session.AddWithoutMetadata(name);
    Children(u"");
    struct Case {
        std::u16string filter;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {u"ubuntu", {u"Ubuntu 24.04"}},
        {u"ab", {u"xABy"}},
        {u"é", {u"é-name"}},
        {u"-name", {u"É-name", u"é-name"}},
        {u"nothing", {}},
        {u"", {u"Debian 12", u"Ubuntu 24.04", u"xABy", u"É-name", u"é-name"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesOf(FilteredChildren(c.filter)), c.names) << rt::to_utf8(c.filter);

    const TorrentList listed = FilteredChildren(u"debian");
    ASSERT_EQ(listed->Size(), 1u);
    ASSERT_EQ(g_torrentStatuses.Get().size(), 1u);
    g_torrentStatuses.Get()[0].name = "Trixie"; // as the progress pass reads a new name
    EXPECT_EQ(FilteredChildren(u"trixie")->Size(), 1u);
    EXPECT_EQ(FilteredChildren(u"debian")->Size(), 0u);
}

// The rows a filter key lists hold their statuses in g_torrentStatuses, in row order, for the
// progress passes; a status a pass gave a row stays with the row while later keys hide it and
// list it again, and every other row keeps its own.
TEST_F(TorrentListOfSession, StatusesFollowTheirRowsThroughFilterKeys) {
    for (const char* name : {"Ubuntu 24.04", "Debian 12", "Fedora 41", "Ubuntu 22.04"})
        session.AddWithoutMetadata(name);
    Children(u"");
    const auto statusesMatchRows = [](const TorrentList& rows) {
        const std::vector<lt::torrent_status>& statuses = g_torrentStatuses.Get();
        if (statuses.size() != rows->Size())
            return false;
        for (std::uint32_t i = 0; i < rows->Size(); ++i) {
            const auto* handle =
                reinterpret_cast<const lt::torrent_handle*>(rows->GetAt(i)->handle());
            if (statuses[i].handle != *handle)
                return false;
        }
        return true;
    };

    TorrentList rows = FilteredChildren(u"ubuntu");
    ASSERT_TRUE(statusesMatchRows(rows));
    ASSERT_EQ(NamesOf(rows), (std::vector<std::u16string>{u"Ubuntu 22.04", u"Ubuntu 24.04"}));
    g_torrentStatuses.Get()[1].name = "Ubuntu 26.04"; // as a progress pass reads a new name
    for (const char16_t* filter : {u"debian", u"", u"fedora", u"u", u"nothing", u""}) {
        rows = FilteredChildren(filter);
        EXPECT_TRUE(statusesMatchRows(rows)) << rt::to_utf8(filter);
    }
    std::vector<std::string> names;
    for (const lt::torrent_status& status : g_torrentStatuses.Get())
        names.push_back(status.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Debian 12", "Fedora 41", "Ubuntu 22.04", "Ubuntu 26.04"}));
    rows = FilteredChildren(u"26");
    ASSERT_EQ(rows->Size(), 1u);
    EXPECT_EQ(g_torrentStatuses.Get()[0].name, "Ubuntu 26.04");
}

} // namespace
