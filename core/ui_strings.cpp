// The UI text lookup: picks the table of the cached language and answers by id.
#include "core/ui_strings.h"

#include "core/settings.h"

#include <iterator>

std::atomic<std::uint32_t> g_languageId{kLanguageIdUnset};

namespace {

// Every table but English, in the order of kUiLanguageIds.
constexpr const UiStringTable* kLanguageTables[] = {
    &kUiStringsGreek,      &kUiStringsGerman, &kUiStringsFrench,     &kUiStringsChinese,
    &kUiStringsSpanish,    &kUiStringsArabic, &kUiStringsJapanese,   &kUiStringsRussian,
    &kUiStringsBengali,    &kUiStringsHindi,  &kUiStringsTurkish,    &kUiStringsRomanian,
    &kUiStringsVietnamese, &kUiStringsKorean, &kUiStringsPortuguese,
};
static_assert(std::size(kLanguageTables) == std::size(kUiLanguageIds));

// The LANG setting, by default the primary language of the user's UI language.
std::uint32_t ReadLanguageSetting() {
    return static_cast<std::uint32_t>(SettingNumber(SETTING_LANG));
}

} // namespace

const UiStringTable& UiStringTableFor(std::uint32_t primaryLanguageId) {
    for (std::size_t i = 0; i < std::size(kUiLanguageIds); ++i) {
        if (kUiLanguageIds[i] == primaryLanguageId) {
            return *kLanguageTables[i];
        }
    }
    return kUiStringsEnglish;
}

const char16_t* UiString(std::uint64_t id) {
    if (id >= kUiStringCount) {
        return u"";
    }
    // Threads that both find the cache unset both read LANG and store the same
    // value. A LANG of -1 stores the unset value itself, so it is read every time.
    std::uint32_t languageId = g_languageId.load(std::memory_order_relaxed);
    if (languageId == kLanguageIdUnset) {
        languageId = ReadLanguageSetting();
        g_languageId.store(languageId, std::memory_order_relaxed);
    }
    return UiStringTableFor(languageId)[id];
}
