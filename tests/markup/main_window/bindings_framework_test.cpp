// What every bindings object shares: one subscription per source slot that moves with the
// source, a tracking object that outlives its owner, and a row's bindings that let go of
// their row when they end.
#include "markup/bindings.h"
#include "markup/item_template_bindings.h"

#include "shell/torrent_file_item.h"

#include <gtest/gtest.h>

namespace {

using Object = rt::com_ptr<rt::IInspectable>;

// A marker interface whose iid is derived from its name, so Source has an interface of its own
// besides INotifyPropertyChanged.
struct ISource : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("HarrowmereTests.ISource");
};

// A source of change notices that tells how many handlers it has.
class Source final : public rt::implements<Source, ISource, rt::INotifyPropertyChanged> {
  public:
    // Each added handler enlarges changed, so changed.size() counts live subscriptions.
    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& handler) override {
        return changed.add(handler);
    }
    void PropertyChanged(rt::event_token token) noexcept override { changed.remove(token); }
    void Raise() {
        // Raises with an empty property name and the source itself as sender.
        rt::raise_property_changed(changed, get_strong().as<rt::IInspectable>(), rt::hstring());
    }
    // Public so the tests can read how many handlers remain.
    rt::event<rt::PropertyChangedEventHandler> changed;
};

// Counts the notices that reach it.
struct Owner : markup::IXamlBindingTracking {
    void PropertyChanged(const Object&,
                         const rt::com_ptr<rt::IPropertyChangedEventArgs>&) override {
        ++notices;
    }
    void CollectionChanged(const Object&, const Object&) override {}
    void DependencyPropertyChanged(const rt::com_ptr<xaml::DependencyObject>&,
                                   const xaml::DependencyPropertyRef&) override {}
    void VectorChanged(const Object&, const rt::com_ptr<rt::IVectorChangedEventArgs>&) override {}
    void MapChanged(const Object&, const Object&) override {}
    int notices = 0;
};

TEST(BindingsFramework, AListenerSlotHoldsOneSubscriptionThatMovesWithItsSource) {
    Owner owner;
    auto tracking = std::make_shared<markup::XamlBindingTrackingBase>(&owner);
    auto a = rt::make_self<Source>();
    auto b = rt::make_self<Source>();
    rt::weak_ref<rt::INotifyPropertyChanged> cached;
    rt::event_token token;

    // The first call subscribes to a and fills cached and token. The repeated call sees the same
    // source and adds nothing.
    tracking->UpdatePropertyChangedListener(a.as<rt::INotifyPropertyChanged>(), cached, token);
    tracking->UpdatePropertyChangedListener(a.as<rt::INotifyPropertyChanged>(), cached, token);
    EXPECT_EQ(a->changed.size(), 1u) << "the same source keeps its one subscription";
    a->Raise();
    EXPECT_EQ(owner.notices, 1);

    // Switching sources unsubscribes from a with the stored token before subscribing to b, so each
    // slot holds one subscription.
    tracking->UpdatePropertyChangedListener(b.as<rt::INotifyPropertyChanged>(), cached, token);
    EXPECT_EQ(a->changed.size(), 0u);
    EXPECT_EQ(b->changed.size(), 1u);
    a->Raise();
    EXPECT_EQ(owner.notices, 1) << "the old source reaches nothing";

    // A null source only unsubscribes, which empties the slot.
    tracking->UpdatePropertyChangedListener(nullptr, cached, token);
    EXPECT_EQ(b->changed.size(), 0u);
}

TEST(BindingsFramework, ANoticeAfterTheOwnerEndedReachesNobody) {
    Owner owner;
    auto tracking = std::make_shared<markup::XamlBindingTrackingBase>(&owner);
    auto source = rt::make_self<Source>();
    rt::weak_ref<rt::INotifyPropertyChanged> cached;
    rt::event_token token;
    tracking->UpdatePropertyChangedListener(source.as<rt::INotifyPropertyChanged>(), cached, token);
    // Detaching the owner before dropping the last test reference leaves the source's handler as
    // the only holder of the tracking object.
    tracking->Owner(nullptr);
    tracking.reset();
    // The raise still finds a live tracking object, but with no owner the notice counts for
    // nothing.
    EXPECT_NO_THROW(source->Raise()) << "the handler keeps the tracking object alive";
    EXPECT_EQ(owner.notices, 0);
}

TEST(BindingsFramework, ARowsBindingsLetGoOfTheirRowWhenTheyEnd) {
    auto entry = rt::make_self<TorrentFileItem>();
    entry->Path(u"/nowhere/entry.bin");
    // Bindings are made for template root id 4 but not for 5, which gives null.
    auto bindings = markup::MakeItemTemplateBindings(4);
    ASSERT_TRUE(bindings);
    EXPECT_FALSE(markup::MakeItemTemplateBindings(5));
    ASSERT_TRUE(bindings->SetDataRoot(entry.as<rt::IInspectable>()));
    bindings->Update();
    // Update with no element connected still marks the bindings as initialized.
    EXPECT_TRUE(bindings->IsInitialized()) << "with no element connected, nothing is set";
    std::int32_t next = 0;
    // With nothing connected, processing leaves -1 in next.
    bindings->ProcessBindings(entry.as<rt::IInspectable>(), 0, 2, next);
    EXPECT_EQ(next, -1);
    bindings.reset();
    // Refresh after the bindings have ended must not throw, so they no longer act on the row.
    EXPECT_NO_THROW(entry->Refresh());
}

} // namespace
