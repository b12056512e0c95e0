// The window's captions in the language chosen in its language list: choosing a language
// stores it and shows every one of the 44 translated texts in it, each set once, also for
// languages written in other scripts.
#include "shell/support/window_fixture.h"

#include "core/settings.h"
#include "core/ui_strings.h"
#include "markup/text_bindings.h"

#include <algorithm>
#include <map>

namespace windowtest {
namespace {

using Translation = MainWindowTest;

// The texts of the markup's own: the two menus without a title text and the one item
// without a text binding.
const std::u16string kFixedTexts[] = {u"\u2630", u"\u22EF", u"\u2205"};

// The 44 captions in a language, with the markup's own texts, sorted.
std::vector<std::u16string> ExpectedCaptions(std::uint32_t language) {
    std::vector<std::u16string> texts(std::begin(kFixedTexts), std::end(kFixedTexts));
    for (const markup::TextStep& step : markup::TextSteps())
        for (std::size_t i = 0; i < step.targets.size(); ++i)
            texts.push_back(UiStringTableFor(language)[step.textId]);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// What the shown captions hold, sorted; the navigation view's own settings item (hidden, and
// not a caption of the markup) is left out.
std::vector<std::u16string> ShownCaptions(MainWindow& window,
                                          const std::vector<ShownText>& captions) {
    std::vector<std::u16string> texts;
    for (const ShownText& caption : captions)
        if (!caption.Text().empty() &&
            !rt::same_object(caption.element, window.NavView()->SettingsItem()))
            texts.push_back(caption.Text());
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::int32_t IndexOfLanguage(MainWindow& window, std::uint32_t language) {
    const auto items = window.LanguageList()->Items();
    for (std::uint32_t i = 0; i < items->Size(); ++i)
        if (rt::to_utf8(rt::unbox_value<rt::hstring>(
                items->GetAt(i).as<xaml::ComboBoxItem>()->Tag())) == std::to_string(language))
            return static_cast<std::int32_t>(i);
    return -1;
}

TEST_F(Translation, ChoosingALanguageShowsEveryCaptionInItOnceInOnePass) {
    Show();
    const std::vector<ShownText> captions = CaptionsOf(*window->NavView());
    ASSERT_EQ(ShownCaptions(*window, captions), ExpectedCaptions(9))
        << "English at the first activation";

    // How often each caption changes.
    std::map<std::pair<xaml::DependencyObject*, const xaml::DependencyProperty*>, int> changes;
    for (const ShownText& caption : captions)
        caption.element->RegisterPropertyChangedCallback(
            caption.property,
            xaml::DependencyPropertyChangedCallback(
                [&changes](const rt::com_ptr<xaml::DependencyObject>& sender,
                           const rt::com_ptr<xaml::DependencyProperty>& property) {
                    ++changes[{sender.get(), property.get()}];
                }));

    std::uint32_t previous = 9;
    // German, Japanese, Arabic, Russian, then back to English.
    for (const std::uint32_t language : {7u, 17u, 1u, 25u, 9u}) {
        std::vector<std::u16string> before;
        for (const ShownText& caption : captions)
            before.push_back(caption.Text());
        changes.clear();

        const std::int32_t index = IndexOfLanguage(*window, language);
        ASSERT_GE(index, 0) << language;
        window->LanguageList()->SelectedIndex(index);

        EXPECT_EQ(SettingNumber(SETTING_LANG, "0"), static_cast<int>(language));
        EXPECT_EQ(window->LanguageList()->SelectedIndex(), index);
        EXPECT_EQ(ShownCaptions(*window, captions), ExpectedCaptions(language)) << language;
        int changed = 0;
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const int count = changes[{captions[i].element.get(), captions[i].property.get()}];
            const bool differs = captions[i].Text() != before[i];
            EXPECT_EQ(count, differs ? 1 : 0) << "caption " << i << " in language " << language;
            changed += differs;
        }
        EXPECT_GT(changed, 30) << "from " << previous << " to " << language;
        previous = language;
    }
}

} // namespace
} // namespace windowtest
