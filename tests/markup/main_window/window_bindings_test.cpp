// The window's compiled bindings over the program's own markup: the first activation fills
// every bound value and all 44 texts without writing anything back, later activations change
// nothing, each property name updates its own target only, the two-way bindings write back,
// the filter boxes reach the window's filter handlers, and a change inside a bound collection
// rebinds nothing.
#include "recording_window.h"

#include "markup/bindings.h"
#include "markup/main_window_bindings.h"
#include "markup/text_bindings.h"
#include "shell/resizer.h"

#include "xaml/buttons.h"
#include "xaml/flyouts.h"
#include "xaml/list_view.h"
#include "xaml/panels.h"
#include "xaml/text_controls.h"

namespace windowtest {
namespace {

using WindowBindings = RecordingWindowTest;
using Writes = std::vector<std::string>;
using Handled = std::vector<std::string>;

// Every text step's targets show the UI text of its id in the language in force.
void ExpectEveryText(WindowBindings& test, std::uint32_t language) {
    // Reads each target's property on its element and compares it with the table entry for the
    // step's text id. A failure names both the text id and the element.
    for (const markup::TextStep& step : markup::TextSteps())
        for (const markup::TextTarget& target : step.targets)
            EXPECT_EQ(test.TextOf(target.connectionId, target.property()),
                      UiStringTableFor(language)[step.textId])
                << "text " << step.textId << " on element " << target.connectionId;
}

// Sets the stub's offset to 25 before the first Activate. Its tests start with the bindings
// running and their first values set.
class ActivatedWindow : public WindowBindings {
  protected:
    ActivatedWindow() {
        window->Stub().offset = 25.0;
        window->Activate();
    }
};

TEST_F(WindowBindings, FirstActivationFillsEveryBoundValueAndEveryTextWithoutWritingBack) {
    window->Stub().offset = 25.0;
    window->Stub().upnp = true;
    window->Stub().language = 3;
    // Before activation every text target reads empty.
    for (const markup::TextStep& step : markup::TextSteps())
        for (const markup::TextTarget& target : step.targets)
            EXPECT_EQ(TextOf(target.connectionId, target.property()), u"") << "before";

    window->Activate();
    EXPECT_TRUE(window->Bindings()->Bindings().IsInitialized());
    EXPECT_EQ(Element<xaml::ColumnDefinition>(29)->Width(),
              (rt::GridLength{125.0, rt::GridUnitType::Pixel}));
    EXPECT_EQ(Element<Resizer>(30)->Value(), 25.0);
    EXPECT_TRUE(rt::same_object(Element<xaml::ListView>(34)->ItemsSource(), window->Stub().files));
    EXPECT_TRUE(
        rt::same_object(Element<xaml::ListView>(44)->ItemsSource(), window->Stub().children));
    EXPECT_TRUE(
        rt::same_object(Element<xaml::ListView>(46)->ItemsSource(), window->Stub().torrents));
    EXPECT_EQ(Element<xaml::ComboBox>(47)->SelectedIndex(), 3);
    EXPECT_EQ(Element<xaml::CheckBox>(52)->IsChecked(), std::optional<bool>(true));
    // The texts follow g_languageId, which the fixture sets to 9. The stub's language of 3 only
    // drives the combo box's selected index.
    ExpectEveryText(*this, 9);
    EXPECT_EQ(TextOf(11, xaml::ContentDialog::PrimaryButtonTextProperty()), u"OK");
    EXPECT_EQ(TextOf(13, xaml::ContentDialog::PrimaryButtonTextProperty()), u"OK");
    EXPECT_EQ(TextOf(12, xaml::ContentDialog::SecondaryButtonTextProperty()), u"Cancel");
    EXPECT_EQ(TextOf(13, xaml::ContentDialog::SecondaryButtonTextProperty()), u"")
        << "the information dialog has no Cancel";
    EXPECT_EQ(TextOf(42, xaml::MenuFlyoutItem::TextProperty()), u"\u2205")
        << "the one caption of the markup's own";
    EXPECT_EQ(window->writes, Writes{}) << "nothing set by the first update comes back";

    // A later activation finds the bindings started and sets nothing.
    window->Stub().upnp = false;
    window->Activate();
    // The check box keeps true although the stub's upnp is now false.
    EXPECT_EQ(Element<xaml::CheckBox>(52)->IsChecked(), std::optional<bool>(true));
}

TEST_F(ActivatedWindow, EachPropertyNameUpdatesItsOwnTargetOnly) {
    const auto list34 = Element<xaml::ListView>(34);
    const auto list44 = Element<xaml::ListView>(44);
    const auto about = Element<xaml::MenuFlyoutItem>(56);
    window->Stub().files = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    window->Stub().children = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentItem>>();
    window->Stub().upnp = false;
    // Marks the About text so any text update becomes visible.
    about->Text(u"changed");

    // Lower-case "files", "Upch" and an unknown name update nothing, since names compare
    // case-sensitively.
    window->Raise(u"files");
    window->Raise(u"Upch");
    window->Raise(u"Unknown");
    EXPECT_FALSE(rt::same_object(list34->ItemsSource(), window->Stub().files))
        << "names compare with their case";
    EXPECT_EQ(Element<xaml::CheckBox>(52)->IsChecked(), std::optional<bool>(true));

    window->Raise(u"Files");
    EXPECT_TRUE(rt::same_object(list34->ItemsSource(), window->Stub().files));
    EXPECT_FALSE(rt::same_object(list44->ItemsSource(), window->Stub().children));
    // "upch" sets the check box to false, and the two-way binding writes that back.
    window->Raise(u"upch");
    EXPECT_EQ(Element<xaml::CheckBox>(52)->IsChecked(), std::optional<bool>(false));
    // None of these value names touches a text.
    for (std::u16string_view name :
         {u"VV1", u"V1", u"Files", u"Children", u"Torrents", u"WhatLanguage", u"upch"}) {
        window->Raise(name);
        EXPECT_EQ(about->Text(), u"changed") << "no text is set for " << rt::to_utf8(name);
    }
    EXPECT_TRUE(rt::same_object(list44->ItemsSource(), window->Stub().children));

    // "txt" rereads every text, restoring About.
    window->Raise(u"txt");
    EXPECT_EQ(about->Text(), u"About");
    about->Text(u"changed");
    window->Raise(u"");
    EXPECT_EQ(about->Text(), u"About") << "the empty name reads everything again";
    EXPECT_EQ(window->writes, Writes{"upch 0"})
        << "the check box set from the window wrote its value back";
}

// Each element change writes back its name and value. The undetermined check box writes "upch 0",
// and then true writes "upch 1".
TEST_F(ActivatedWindow, TheTwoWayBindingsWriteTheElementsValuesBack) {
    Element<Resizer>(30)->Value(40.0);
    Element<xaml::ComboBox>(47)->SelectedIndex(5);
    const auto box = Element<xaml::CheckBox>(52);
    box->IsChecked(std::nullopt);
    box->IsChecked(true);
    EXPECT_EQ(window->writes, (Writes{"V1 40", "WhatLanguage 5", "upch 0", "upch 1"}))
        << "an undetermined check box writes false";
    EXPECT_EQ(window->Stub().offset, 40.0);
    EXPECT_EQ(window->Stub().language, 5);
    EXPECT_TRUE(window->Stub().upnp);
}

// Without an activation the bindings are not running, so element changes write nothing back.
TEST_F(WindowBindings, NothingIsWrittenBackBeforeTheFirstActivation) {
    Element<Resizer>(30)->Value(40.0);
    Element<xaml::CheckBox>(52)->IsChecked(false);
    EXPECT_EQ(window->writes, Writes{});
}

// The filter boxes call the window's handlers directly, with each box's new text, in the order the
// texts were set.
TEST_F(WindowBindings, TheFilterBoxesReachTheWindowsFilterHandlersEvenBeforeActivation) {
    Element<xaml::TextBox>(43)->Text(u"ubu");
    Element<xaml::TextBox>(33)->Text(u"iso");
    EXPECT_EQ(window->handled, (Handled{"OnTorrentFilterChanged ubu", "OnFileFilterChanged iso"}));
}

TEST_F(ActivatedWindow, AChangeInsideABoundCollectionRebindsNothing) {
    const auto list = Element<xaml::ListView>(46);
    const Object before = list->ItemsSource();
    auto entry = rt::make_self<TorrentFileItem>();
    entry->Path(u"/nowhere/entry");
    // Appending to the bound collection must leave the list's ItemsSource the very same object.
    window->Stub().torrents->Append(entry.as<ITorrentFileItem>());
    EXPECT_TRUE(rt::same_object(list->ItemsSource(), before));
}

TEST_F(ActivatedWindow, StoppedTrackingFollowsNothingUntilTheNextStart) {
    markup::XamlBindings& wrapper = *window->Bindings();
    // After StopTracking the bindings are uninitialised and ignore the window's notices.
    wrapper.Bindings().StopTracking();
    EXPECT_FALSE(wrapper.Bindings().IsInitialized());
    window->Stub().upnp = false;
    window->Raise(u"upch");
    EXPECT_EQ(Element<xaml::CheckBox>(52)->IsChecked(), std::optional<bool>(true));
    // Initialize restarts the bindings. Its update reads the current false into the check box.
    wrapper.Initialize();
    EXPECT_EQ(Element<xaml::CheckBox>(52)->IsChecked(), std::optional<bool>(false));
    // Passing a null data root keeps the current one and answers false.
    EXPECT_FALSE(wrapper.Bindings().SetDataRoot(nullptr)) << "no new data root";
    window->Raise(u"upch");
    EXPECT_TRUE(wrapper.Bindings().IsInitialized());
}

TEST_F(WindowBindings, TheWrapperRefusesWhatTheMarkupNeverAsksFor) {
    markup::XamlBindings& wrapper = *window->Bindings();
    EXPECT_EQ(markuptest::CodeOf([&] { wrapper.DisconnectUnloadedObject(30); }), rt::E_INVALIDARG);
    // Repeats the call to check the error's message as well as its code.
    try {
        wrapper.DisconnectUnloadedObject(30);
    } catch (const rt::hresult_error& error) {
        EXPECT_EQ(error.message(), u"No unloadable elements to disconnect.");
    }
    EXPECT_EQ(markuptest::CodeOf([&] { wrapper.ProcessBinding(0); }), rt::E_NOTIMPL);
    EXPECT_EQ(markuptest::CodeOf([&] {
                  // A Grid is refused as a data root with E_NOINTERFACE.
                  wrapper.Bindings().SetDataRoot(rt::make<xaml::Grid>().as<rt::IInspectable>());
              }),
              rt::E_NOINTERFACE)
        << "a data root that is not a window";
}

// Bindings built over a stub with no elements connected: Update skips every missing target and
// still ends initialised.
TEST(WindowBindingsAlone, AnUpdateSkipsTargetsThatWereNeverConnected) {
    g_languageId = 9;
    auto stub = rt::make_self<markuptest::StubMainWindow>();
    const auto bindings = markup::MakeMainWindowBindings();
    ASSERT_TRUE(bindings->SetDataRoot(stub.as<rt::IInspectable>()));
    EXPECT_NO_THROW(bindings->Update());
    EXPECT_TRUE(bindings->IsInitialized());
    // Only some targets: those set, the others skipped.
    auto about = rt::make_self<xaml::MenuFlyoutItem>();
    // Element 56 is connected after the first update. StopTracking makes the next Update a first
    // update again, so it sets the About text.
    bindings->Connect(56, about.as<rt::IInspectable>());
    bindings->StopTracking();
    EXPECT_NO_THROW(bindings->Update());
    EXPECT_EQ(about->Text(), u"About");
    // Connecting a Grid under an id that expects another element kind fails with E_NOINTERFACE.
    EXPECT_EQ(markuptest::CodeOf(
                  [&] { bindings->Connect(57, rt::make<xaml::Grid>().as<rt::IInspectable>()); }),
              rt::E_NOINTERFACE)
        << "an element of another kind than its id's";
}

} // namespace
} // namespace windowtest
