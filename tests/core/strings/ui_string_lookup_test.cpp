// UiString: lookup by id, the language chosen by LANG or by the user's
// environment, and the cached language that the language list resets.
#include "core/database.h"
#include "core/settings.h"
#include "core/ui_strings.h"
#include "support/data_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Each case gets its own data store with a fresh database, a plain English environment and a
// lookup that has not read LANG yet.
class UiStringLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUserLanguage("en_US.UTF-8");
        g_languageId = kLanguageIdUnset;
    }

    void TearDown() override { g_languageId = kLanguageIdUnset; }

    // The desktop's language as the session's locale variables give it.
    static void SetUserLanguage(const char* locale) {
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", locale, 1);
    }

    static void WriteLang(const char* value) { Setting(SETTING_LANG, value, /*write=*/true); }

    static std::u16string_view Text(std::uint64_t id) { return UiString(id); }

    testsupport::PrivateDataStore store;
};

TEST_F(UiStringLookup, AnswersEveryIdFromTheTableOfTheLanguage) {
    WriteLang("7");
    for (std::uint64_t id = 0; id < kUiStringCount; ++id) {
        EXPECT_EQ(UiString(id), kUiStringsGerman[id]) << "id " << id;
    }
}

TEST_F(UiStringLookup, IdsAboveTheTableGiveTheEmptyText) {
    WriteLang("9");
    EXPECT_EQ(Text(kStringCompleted), u"Completed");
    const std::int32_t negativeFromTxt = -1; // txt widens its Int32 with the sign
    for (std::uint64_t id : {std::uint64_t{54}, std::uint64_t{1000}, std::uint64_t{0x100000000},
                             static_cast<std::uint64_t>(std::int64_t{negativeFromTxt}),
                             static_cast<std::uint64_t>(std::int64_t{-54})}) {
        ASSERT_NE(UiString(id), nullptr);
        EXPECT_EQ(Text(id), u"") << "id " << id;
    }
    EXPECT_EQ(Text(kStringEmpty), u"");
}

struct LangValueCase {
    const char* lang;
    const UiStringTable& table;
    std::uint32_t cached;
};

TEST_F(UiStringLookup, LangValueChoosesTheTable) {
    const LangValueCase cases[] = {
        {"7", kUiStringsGerman, 7},
        {"22", kUiStringsPortuguese, 22},
        {"69", kUiStringsBengali, 69},
        {"1", kUiStringsArabic, 1},
        {"1033", kUiStringsEnglish, 1033}, // a full language id matches no table
        {"9", kUiStringsEnglish, 9},
        {"19", kUiStringsEnglish, 19},           // Dutch has no table
        {" 25 and more", kUiStringsRussian, 25}, // read as a number: leading blanks, digits
        {"German", kUiStringsEnglish, 0},        // no number reads as 0
        {"", kUiStringsEnglish, 0},
    };
    for (const LangValueCase& c : cases) {
        SCOPED_TRACE(c.lang);
        WriteLang(c.lang);
        g_languageId = kLanguageIdUnset;
        EXPECT_EQ(UiString(kStringTorrentFinished), c.table[kStringTorrentFinished]);
        EXPECT_EQ(g_languageId.load(), c.cached);
    }
}

struct EnvironmentCase {
    const char* locale;
    const UiStringTable& table;
};

TEST_F(UiStringLookup, WithoutLangTheEnvironmentsLanguageChooses) {
    const EnvironmentCase cases[] = {
        {"de_DE.UTF-8", kUiStringsGerman},  {"de_AT.UTF-8", kUiStringsGerman},
        {"fr_CA.UTF-8", kUiStringsFrench},  {"pt_BR.UTF-8", kUiStringsPortuguese},
        {"zh_TW.UTF-8", kUiStringsChinese}, {"ja_JP.UTF-8", kUiStringsJapanese},
        {"tr_TR.UTF-8", kUiStringsTurkish}, {"en_GB.UTF-8", kUiStringsEnglish},
        {"nl_NL.UTF-8", kUiStringsEnglish},
    };
    for (const EnvironmentCase& c : cases) {
        SCOPED_TRACE(c.locale);
        SetUserLanguage(c.locale);
        g_languageId = kLanguageIdUnset;
        EXPECT_EQ(UiString(kStringTorrentActivity), c.table[kStringTorrentActivity]);
    }
    // The default is only passed to the read, never stored.
    EXPECT_EQ(Setting(SETTING_LANG, "none", /*write=*/false).w, u"none");
}

TEST_F(UiStringLookup, LanguageVariableOfTheSessionChoosesToo) {
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LANGUAGE", "es_ES:en", 1);
    EXPECT_EQ(UiString(kStringCancel), kUiStringsSpanish[kStringCancel]);
    EXPECT_EQ(g_languageId.load(), 10u);
}

TEST_F(UiStringLookup, StoredLangWinsOverTheEnvironment) {
    SetUserLanguage("de_DE.UTF-8");
    WriteLang("12");
    EXPECT_EQ(Text(kStringAreYouSure), u"Êtes-vous sûr ?");
}

TEST_F(UiStringLookup, LanguageIsCachedUntilTheCacheIsReset) {
    WriteLang("7");
    EXPECT_EQ(Text(kStringTorrentFinished), u"Torrent abgeschlossen");

    WriteLang("12"); // written by other means: no effect before a reset
    EXPECT_EQ(Text(kStringTorrentFinished), u"Torrent abgeschlossen");
    SetUserLanguage("ja_JP.UTF-8");
    EXPECT_EQ(Text(kStringTorrentFinished), u"Torrent abgeschlossen");

    g_languageId = kLanguageIdUnset; // what the language list does after writing LANG
    EXPECT_EQ(Text(kStringTorrentFinished), u"Torrent terminé");
    EXPECT_EQ(g_languageId.load(), 12u);
}

TEST_F(UiStringLookup, LangOfMinusOneIsEnglishAndReadAgainEveryTime) {
    WriteLang("-1");
    EXPECT_EQ(Text(kStringTorrentFinished), u"Torrent Finished");
    EXPECT_EQ(g_languageId.load(), kLanguageIdUnset);

    WriteLang("8"); // no reset needed: the cache was never set
    EXPECT_EQ(Text(kStringTorrentFinished), u"Το Torrent ολοκληρώθηκε");
    EXPECT_EQ(g_languageId.load(), 8u);
}

TEST_F(UiStringLookup, ThreadsMeetingAnUnsetCacheAgree) {
    WriteLang("31");
    std::vector<const char16_t*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            seen[i] = UiString(i % 2 == 0 ? kStringTorrentFinished : kStringProductName);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], kUiStringsTurkish[i % 2 == 0 ? 17 : 1]);
    }
    EXPECT_EQ(g_languageId.load(), 31u);
}

TEST_F(UiStringLookup, WithoutADatabaseTheEnvironmentStillChooses) {
    g_database.reset(); // settings then read as their defaults
    SetUserLanguage("ko_KR.UTF-8");
    EXPECT_EQ(Text(kStringOk), u"확인");
}

} // namespace
