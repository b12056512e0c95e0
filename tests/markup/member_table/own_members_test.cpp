// The program's own members through the member table: the splitter's dependency properties,
// the window's properties (on a stand-in window), and the two row view models on real torrents
// of a loopback session. Values come back boxed as the member's type; writes of another type,
// or of null where a value is needed, are refused and change nothing; read-only members have
// no setter.
#include "markup_support.h"

#include "markup/type_info_provider.h"

#include "shell/resizer.h"
#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"
#include "support/loopback_session.h"
#include "xaml/shapes.h"

#include <fstream>

namespace markuptest {
namespace {

using OwnMembers = ProviderTest;

// The runtime class name of a value tells apart boxes of different kinds, for example
// IReference`1<Int32> from IReference`1<Double>.
std::u16string ClassOf(const Object& value) {
    return rt::get_class_name(value.get()).str();
}

TEST_F(OwnMembers, TheSplittersOrientationIsBoxedAsItselfAndTakesAnInt32) {
    auto resizer = rt::make_self<Resizer>();
    const Object instance = resizer.as<rt::IInspectable>();
    const MemberRef orientation = Member(u"Harrowmere.Resizer.Orientation");
    EXPECT_TRUE(orientation->IsDependencyProperty());
    // The enumeration dependency property reads back boxed under its own name.
    EXPECT_EQ(ClassOf(orientation->GetValue(instance)),
              u"Windows.Foundation.IReference`1<Harrowmere.SplitOrientation>");
    orientation->SetValue(instance, rt::box_value(SplitOrientation::Horizontal));
    EXPECT_EQ(resizer->Orientation(), SplitOrientation::Horizontal);
    // An Int32 is taken as the enumeration's numeric value: 1 becomes Vertical.
    orientation->SetValue(instance, rt::box_value(std::int32_t{1}));
    EXPECT_EQ(resizer->Orientation(), SplitOrientation::Vertical);
    // Null and a Double are both refused, and the check after them shows the orientation stays
    // Vertical.
    EXPECT_EQ(CodeOf([&] { orientation->SetValue(instance, nullptr); }), rt::E_NOINTERFACE);
    EXPECT_EQ(CodeOf([&] { orientation->SetValue(instance, rt::box_value(0.0)); }),
              rt::E_NOINTERFACE);
    EXPECT_EQ(resizer->Orientation(), SplitOrientation::Vertical);

    // Value, Minimum and Maximum are Double properties. Each takes 12.5 and gives back a Double
    // box, and an Int32 is refused rather than widened.
    for (const char16_t* name : {u"Value", u"Minimum", u"Maximum"}) {
        const MemberRef member = Member(u"Harrowmere.Resizer." + std::u16string(name));
        member->SetValue(instance, rt::box_value(12.5));
        EXPECT_EQ(ClassOf(member->GetValue(instance)), u"Windows.Foundation.IReference`1<Double>");
        EXPECT_EQ(rt::unbox_value<double>(member->GetValue(instance)), 12.5);
        EXPECT_EQ(CodeOf([&] { member->SetValue(instance, rt::box_value(std::int32_t{3})); }),
                  rt::E_NOINTERFACE);
    }
    // The refused Int32 write left Value at 12.5.
    EXPECT_EQ(resizer->Value(), 12.5);

    // The splitter's members are not the window's.
    EXPECT_EQ(CodeOf([&] { Member(u"Harrowmere.MainWindow.V1")->GetValue(instance); }),
              rt::E_NOINTERFACE);
}

TEST_F(OwnMembers, TheWindowsMembers) {
    auto window = rt::make_self<StubMainWindow>();
    const Object instance = window.as<rt::IInspectable>();
    window->offset = 20.0;

    const Object width = Member(u"Harrowmere.MainWindow.VV1")->GetValue(instance);
    // VV1 is boxed as a GridLength struct of 120 pixels, not as a number.
    EXPECT_EQ(ClassOf(width), u"Windows.Foundation.IReference`1<Microsoft.UI.Xaml.GridLength>");
    EXPECT_EQ(rt::unbox_value<rt::GridLength>(width),
              (rt::GridLength{120.0, rt::GridUnitType::Pixel}));
    EXPECT_FALSE(width.try_as<rt::IReference<double>>()) << "not a Double";

    const MemberRef language = Member(u"Harrowmere.MainWindow.WhatLanguage");
    // The stub window starts with language 3. A Double is refused and leaves it, while an Int32
    // replaces it.
    EXPECT_EQ(rt::unbox_value<std::int32_t>(language->GetValue(instance)), 3);
    EXPECT_EQ(CodeOf([&] { language->SetValue(instance, rt::box_value(5.0)); }), rt::E_NOINTERFACE);
    EXPECT_EQ(window->language, 3) << "the language stays";
    language->SetValue(instance, rt::box_value(std::int32_t{5}));
    EXPECT_EQ(window->language, 5);

    const MemberRef upnp = Member(u"Harrowmere.MainWindow.upch");
    // upch writes the window's upnp flag and reads back as a Boolean box.
    upnp->SetValue(instance, rt::box_value(false));
    EXPECT_FALSE(window->upnp);
    EXPECT_EQ(ClassOf(upnp->GetValue(instance)), u"Windows.Foundation.IReference`1<Boolean>");
    // V1 writes the window's offset, replacing the 20.0 set at the start.
    Member(u"Harrowmere.MainWindow.V1")->SetValue(instance, rt::box_value(7.0));
    EXPECT_EQ(window->offset, 7.0);

    // The three collection members return the window's own collection objects, so a change made
    // through them is a change to the window's.
    EXPECT_TRUE(rt::same_object(Member(u"Harrowmere.MainWindow.Children")->GetValue(instance),
                                window->children));
    EXPECT_TRUE(
        rt::same_object(Member(u"Harrowmere.MainWindow.Files")->GetValue(instance), window->files));
    EXPECT_TRUE(rt::same_object(Member(u"Harrowmere.MainWindow.Torrents")->GetValue(instance),
                                window->torrents));
    EXPECT_FALSE(
        rt::unbox_value<bool>(Member(u"Harrowmere.MainWindow.IsPackaged")->GetValue(instance)));
    EXPECT_TRUE(
        rt::unbox_value<bool>(Member(u"Harrowmere.MainWindow.IsUnPackaged")->GetValue(instance)));
    // These six are read-only and not dependency properties. Any write, whatever its type, fails
    // with E_NOTIMPL.
    for (const char16_t* name :
         {u"Children", u"Files", u"Torrents", u"IsPackaged", u"IsUnPackaged", u"VV1"}) {
        const MemberRef member = Member(u"Harrowmere.MainWindow." + std::u16string(name));
        EXPECT_TRUE(member->IsReadOnly()) << Narrow(name);
        EXPECT_FALSE(member->IsDependencyProperty()) << Narrow(name);
        EXPECT_EQ(CodeOf([&] { member->SetValue(instance, rt::box_value(true)); }), rt::E_NOTIMPL)
            << Narrow(name);
    }
}

TEST_F(OwnMembers, TheTorrentRowsMembersOnARealTorrent) {
    testsupport::LoopbackSession session;
    // The record is given to the session with the torrent, so the check after the Sel write can
    // see that write reach it.
    TorrentUserData* record = CreateTorrentUserData(4);
    // A one-file torrent named "Members" whose file spans three pieces.
    const auto made = session.MakeTorrent("Members", {{"data.bin", 3 * fixtures::kPieceSize}});
    const libtorrent::torrent_handle torrent = session.Add(made, session.Sub("download"), record);
    auto row = rt::make_self<TorrentItem>();
    // The row reads every getter through this handle, so it must be set before any member is read.
    row->SetHandle(torrent);
    const Object instance = row.as<rt::IInspectable>();

    // Name1 is the torrent's name as made above.
    EXPECT_EQ(
        rt::unbox_value<rt::hstring>(Member(u"Harrowmere.TorrentItem.Name1")->GetValue(instance)),
        u"Members");
    const Object progress = Member(u"Harrowmere.TorrentItem.Indv")->GetValue(instance);
    // Indv is a Single box, so a reader expecting Double would fail on it.
    EXPECT_EQ(ClassOf(progress), u"Windows.Foundation.IReference`1<Single>");
    EXPECT_FALSE(progress.try_as<rt::IReference<double>>()) << "not a Double";
    EXPECT_EQ(ClassOf(Member(u"Harrowmere.TorrentItem.Indt")->GetValue(instance)),
              u"Windows.Foundation.IReference`1<Boolean>");
    EXPECT_EQ(ClassOf(Member(u"Harrowmere.TorrentItem.Size_X")->GetValue(instance)),
              u"Windows.Foundation.IReference`1<String>");
    // ColorX returns the brush object itself, not a box.
    EXPECT_TRUE(Member(u"Harrowmere.TorrentItem.ColorX")->GetValue(instance).try_as<xaml::Brush>())
        << "the brush itself";

    const MemberRef selected = Member(u"Harrowmere.TorrentItem.Sel");
    // Sel writes through to the torrent's record. An Int32 0 is then refused and leaves the record
    // selected.
    selected->SetValue(instance, rt::box_value(true));
    EXPECT_TRUE(record->selected) << "written through to the torrent's record";
    EXPECT_TRUE(rt::unbox_value<bool>(selected->GetValue(instance)));
    EXPECT_EQ(CodeOf([&] { selected->SetValue(instance, rt::box_value(std::int32_t{0})); }),
              rt::E_NOINTERFACE);
    EXPECT_TRUE(record->selected);

    // `handle` reads the address of the row's handle and copies the handle at an address.
    const MemberRef handle = Member(u"Harrowmere.TorrentItem.handle");
    // The address points into row, so copying from it needs row alive; it is here.
    const Object address = handle->GetValue(instance);
    EXPECT_EQ(ClassOf(address), u"Windows.Foundation.IReference`1<Int64>");
    auto copy = rt::make_self<TorrentItem>();
    handle->SetValue(copy.as<rt::IInspectable>(), address);
    EXPECT_EQ(copy->Handle(), torrent);

    // Name1 of the row types: the same short name, each behind its own owner's interface.
    EXPECT_EQ(CodeOf([&] { Member(u"Harrowmere.TorrentFileItem.Name1")->GetValue(instance); }),
              rt::E_NOINTERFACE);

    // Only Sel and handle of these row members take writes; these five are read-only.
    for (const char16_t* name : {u"ColorX", u"Indt", u"Indv", u"Name1", u"Size_X"})
        EXPECT_TRUE(Member(u"Harrowmere.TorrentItem." + std::u16string(name))->IsReadOnly())
            << Narrow(name);
}

TEST_F(OwnMembers, TheFileRowsMembers) {
    testsupport::LoopbackSession session;
    auto entry = rt::make_self<TorrentFileItem>();
    const Object instance = entry.as<rt::IInspectable>();
    const std::filesystem::path file = session.Sub("folder") / "entry.bin";
    std::filesystem::create_directories(file.parent_path());
    // The file holds five bytes, so it exists on disk when Path is set.
    std::ofstream(file) << "12345";

    // Setting Path drives the other getters: Name1 then gives the file name part, "entry.bin".
    Member(u"Harrowmere.TorrentFileItem.Path")
        ->SetValue(instance, rt::box_value(rt::hstring(Wide(file.string()))));
    EXPECT_EQ(entry->Path().str(), Wide(file.string()));
    EXPECT_EQ(rt::unbox_value<rt::hstring>(
                  Member(u"Harrowmere.TorrentFileItem.Name1")->GetValue(instance)),
              u"entry.bin");
    EXPECT_EQ(ClassOf(Member(u"Harrowmere.TorrentFileItem.Name2")->GetValue(instance)),
              u"Windows.Foundation.IReference`1<String>");
    EXPECT_TRUE(
        Member(u"Harrowmere.TorrentFileItem.ColorX")->GetValue(instance).try_as<xaml::Brush>());

    // idx and prev_download are writable Int64 members. 9 goes in and comes back, and an Int32 is
    // refused rather than widened.
    for (const char16_t* name : {u"idx", u"prev_download"}) {
        const MemberRef member = Member(u"Harrowmere.TorrentFileItem." + std::u16string(name));
        member->SetValue(instance, rt::box_value(std::int64_t{9}));
        EXPECT_EQ(ClassOf(member->GetValue(instance)), u"Windows.Foundation.IReference`1<Int64>");
        EXPECT_EQ(rt::unbox_value<std::int64_t>(member->GetValue(instance)), 9);
        EXPECT_EQ(CodeOf([&] { member->SetValue(instance, rt::box_value(std::int32_t{1})); }),
                  rt::E_NOINTERFACE)
            << "an Int32 is no Int64";
    }
    // The refused Int32 write left idx at 9.
    EXPECT_EQ(entry->idx(), 9);
    // A String member refuses null with E_NOINTERFACE.
    EXPECT_EQ(
        CodeOf([&] { Member(u"Harrowmere.TorrentFileItem.Path")->SetValue(instance, nullptr); }),
        rt::E_NOINTERFACE);
    for (const char16_t* name : {u"ColorX", u"Name1", u"Name2"})
        EXPECT_TRUE(Member(u"Harrowmere.TorrentFileItem." + std::u16string(name))->IsReadOnly())
            << Narrow(name);
}

} // namespace
} // namespace markuptest
