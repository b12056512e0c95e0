/*
 * Tests the single-threaded observable vector and the object map. VectorChanged handlers run after
 * each change is applied, so the Size they read already includes it. Index errors throw E_BOUNDS
 * and send no notification. The vector answers three interfaces and can be walked by range-for or
 * by an explicit iterator. Object items and object map keys match by identity, while boxed map
 * keys match by type and value.
 */
#include "sample_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Items = rt::IObservableVector<rt::hstring>;

// Records what a handler saw: the change kind, the index, and Size() at the moment of the call.
// The defaulted == lets whole sequences be compared with EXPECT_EQ.
struct Change {
    rt::CollectionChange kind;
    std::uint32_t index;
    std::uint32_t sizeSeen;
    bool operator==(const Change&) const = default;
};

} // namespace

TEST(RtCollections, ObservableVectorReportsEveryChangeAfterItHappened) {
    rt::com_ptr<Items> items = rt::single_threaded_observable_vector<rt::hstring>();
    std::vector<Change> changes;
    const rt::event_token token = items->VectorChanged(
        [&](const rt::com_ptr<Items>& sender, const rt::com_ptr<rt::IVectorChangedEventArgs>& e) {
            EXPECT_TRUE(rt::same_object(sender, items));
            changes.push_back({e->CollectionChange(), e->Index(), sender->Size()});
        });
    items->Append(u"a");
    items->Append(u"c");
    items->InsertAt(1, u"b");
    items->SetAt(0, u"A");
    items->RemoveAt(1);
    items->RemoveAtEnd();
    items->ReplaceAll({u"x", u"y"});
    items->Clear();
    using CC = rt::CollectionChange;
    // Trace: a gives [a] (Inserted 0, size 1); c gives [a,c] (Inserted 1, size 2); InsertAt(1,b)
    // gives [a,b,c] (Inserted 1, size 3); SetAt(0) gives Changed 0, size 3; RemoveAt(1) gives
    // [A,c] (Removed 1, size 2); RemoveAtEnd reports the old last index 1 with size 1; ReplaceAll
    // and Clear each report Reset 0.
    const std::vector<Change> expected = {
        {CC::ItemInserted, 0, 1}, {CC::ItemInserted, 1, 2}, {CC::ItemInserted, 1, 3},
        {CC::ItemChanged, 0, 3},  {CC::ItemRemoved, 1, 2},  {CC::ItemRemoved, 1, 1},
        {CC::Reset, 0, 2},        {CC::Reset, 0, 0},
    };
    EXPECT_EQ(changes, expected);
    // After the handler is removed by its token, the append of z is not recorded, so the count
    // stays at the expected length.
    items->VectorChanged(token);
    items->Append(u"z");
    EXPECT_EQ(changes.size(), expected.size());
}

TEST(RtCollections, IndexErrorsFailWithBoundsAndChangeNothing) {
    // The vector holds one item. Index 1 is already past the end for GetAt, SetAt and RemoveAt,
    // but InsertAt accepts an index equal to Size, so 2 is its first bad index.
    rt::com_ptr<Items> items = rt::single_threaded_observable_vector<rt::hstring>({u"a"});
    int notifications = 0;
    items->VectorChanged([&](const auto&, const auto&) { ++notifications; });
    const std::function<void()> failing[] = {
        [&] { items->GetAt(1); },
        [&] { items->SetAt(1, u"x"); },
        [&] { items->InsertAt(2, u"x"); },
        [&] { items->RemoveAt(1); },
    };
    for (const auto& f : failing) {
        try {
            f();
            // Reached only if the call returned normally, which a past-the-end index must not do.
            ADD_FAILURE() << "an index past the end must fail";
        } catch (const rt::hresult_error& e) {
            EXPECT_EQ(e.code(), rt::E_BOUNDS);
        }
    }
    // Removes the only item, which is the single notification counted. A second RemoveAtEnd on the
    // empty vector throws, and the count of 1 proves that none of the failing calls notified.
    items->RemoveAtEnd();
    EXPECT_THROW(items->RemoveAtEnd(), rt::hresult_error);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(items->Size(), 0u);
}

TEST(RtCollections, AnObservableVectorAnswersVectorAndIterableAndIterates) {
    rt::com_ptr<Items> items =
        rt::single_threaded_observable_vector<rt::hstring>({u"a", u"b", u"c"});
    // Interfaces are listed most derived first: the observable vector, then the vector, then the
    // iterable.
    auto iids = rt::get_interfaces(items.get());
    ASSERT_EQ(iids.size(), 3u);
    EXPECT_EQ(iids[0], rt::guid_of<rt::IObservableVector<rt::hstring>>());
    EXPECT_EQ(iids[1], rt::guid_of<rt::IVector<rt::hstring>>());
    EXPECT_EQ(iids[2], rt::guid_of<rt::IIterable<rt::hstring>>());
    auto vector = items.as<rt::IVector<rt::hstring>>();
    EXPECT_TRUE(rt::same_object(vector, items));

    std::u16string joined;
    for (const rt::hstring& s : items)
        joined += s.view();
    EXPECT_EQ(joined, u"abc");

    auto it = items.as<rt::IIterable<rt::hstring>>()->First();
    joined.clear();
    // HasCurrent is checked before the first MoveNext, and each MoveNext reports whether a new
    // current item exists. Once past the end, Current throws.
    for (bool more = it->HasCurrent(); more; more = it->MoveNext())
        joined += it->Current().view();
    EXPECT_EQ(joined, u"abc");
    EXPECT_THROW(it->Current(), rt::hresult_error);

    // 99 is a sentinel that a successful search overwrites with 2; the failed search does not
    // check the index.
    std::uint32_t index = 99;
    EXPECT_TRUE(items->IndexOf(u"c", index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(items->IndexOf(u"z", index));
}

TEST(RtCollections, ObjectItemsAreFoundByIdentity) {
    auto rows = rt::single_threaded_observable_vector<rt::com_ptr<rt_test::IFirst>>();
    rt::com_ptr<rt_test::IFirst> a = rt::make<rt_test::Plain>();
    rt::com_ptr<rt_test::IFirst> b = rt::make<rt_test::Plain>();
    rows->Append(a);
    rows->Append(b);
    std::uint32_t index = 0;
    EXPECT_TRUE(rows->IndexOf(b, index));
    EXPECT_EQ(index, 1u);
    // A fresh Plain is not found even though it is built like a and b, because items are matched
    // by identity.
    EXPECT_FALSE(rows->IndexOf(rt::make<rt_test::Plain>(), index));
    const std::uint32_t before = rt::module_object_count();
    // The vector holds the last reference to itself, so releasing it lowers the module count by
    // exactly one. a and b stay alive through their own pointers.
    rows = nullptr; // the vector counted in the module too
    EXPECT_EQ(rt::module_object_count(), before - 1);
}

TEST(RtCollections, MapOfObjectsComparesBoxedKeysByValue) {
    auto map = rt::single_threaded_map();
    const rt::com_ptr<rt::IInspectable> first = rt::box_value(1);
    // Insert returns false when it adds a new key and true when it replaces the value of an
    // existing one, which is why the size stays 2.
    EXPECT_FALSE(map->Insert(rt::box_value(u"Accent"), first));
    EXPECT_FALSE(map->Insert(rt::box_value(7), rt::box_value(2)));
    // Another box of the same text is the same key: replaced.
    EXPECT_TRUE(map->Insert(rt::box_value(u"Accent"), rt::box_value(3)));
    EXPECT_EQ(map->Size(), 2u);
    EXPECT_EQ(rt::unbox_value<std::int32_t>(map->Lookup(rt::box_value(u"Accent"))), 3);
    EXPECT_TRUE(map->HasKey(rt::box_value(7)));
    // Keys compare by type as well as value, and text compares case-sensitively.
    EXPECT_FALSE(map->HasKey(rt::box_value(7.0))); // a Double key is another key
    EXPECT_FALSE(map->HasKey(rt::box_value(u"accent")));
    try {
        // Lookup of a missing key throws E_BOUNDS.
        map->Lookup(rt::box_value(u"missing"));
        FAIL() << "a missing key must fail";
    } catch (const rt::hresult_error& e) {
        EXPECT_EQ(e.code(), rt::E_BOUNDS);
    }
    // Objects are keys by identity.
    auto key = rt::make<rt::PropertyChangedEventArgs>(u"k").as<rt::IInspectable>();
    map->Insert(key, first);
    EXPECT_TRUE(map->HasKey(key));
    EXPECT_FALSE(map->HasKey(rt::make<rt::PropertyChangedEventArgs>(u"k").as<rt::IInspectable>()));
    map->Remove(key);
    // Removing an absent key throws, unlike removing an event handler by token.
    EXPECT_THROW(map->Remove(key), rt::hresult_error);
    map->Clear();
    EXPECT_EQ(map->Size(), 0u);
}
