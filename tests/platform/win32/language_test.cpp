/*
 * Checks how locale names map to Windows language identifiers, and which environment variable
 * decides the user's UI language. The first test feeds full locale strings with codeset and
 * modifier suffixes, mixed case and a dash separator. The second checks that each bare language
 * code reaches its primary language. The third sets LANGUAGE, LC_ALL, LC_MESSAGES and LANG
 * together and expects GetUserDefaultUILanguage to follow them in that order.
 */
#include "support/scoped_environment.h"
#include "win32/language.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win32;

TEST(Language, LocaleNamesMapToWindowsIdentifiers) {
    // Unknown names, the C and POSIX locales, C.UTF-8 and the empty string all map to 0. A bare
    // code gets a default country, so "en" gives the same value as en_US and "zh" the same as
    // zh_CN. Case and the separator do not matter, since "DE-de" gives the de_DE value.
    const std::vector<std::pair<const char*, LANGID>> cases = {
        {"en_US.UTF-8", 0x0409},
        {"en_GB.UTF-8", 0x0809},
        {"en", 0x0409},
        {"de_DE.UTF-8", 0x0407},
        {"de_AT", 0x0C07},
        {"de_CH.utf8", 0x0807},
        {"el_GR.UTF-8", 0x0408},
        {"fr_FR.UTF-8", 0x040C},
        {"fr_CA", 0x0C0C},
        {"zh_CN.UTF-8", 0x0804},
        {"zh_TW.UTF-8", 0x0404},
        {"zh", 0x0804},
        {"es_ES.UTF-8", 0x0C0A},
        {"es_MX", 0x080A},
        {"ar_SA.UTF-8", 0x0401},
        {"ar_EG", 0x0C01},
        {"ja_JP.UTF-8", 0x0411},
        {"ru_RU.UTF-8", 0x0419},
        {"bn_BD.UTF-8", 0x0845},
        {"bn_IN", 0x0445},
        {"hi_IN.UTF-8", 0x0439},
        {"tr_TR.UTF-8", 0x041F},
        {"ro_RO.UTF-8", 0x0418},
        {"vi_VN.UTF-8", 0x042A},
        {"ko_KR.UTF-8", 0x0412},
        {"pt_PT.UTF-8", 0x0816},
        {"pt_BR.UTF-8", 0x0416},
        {"nl_NL.UTF-8", 0x0413},
        {"sr_RS@latin", 0x0C1A},
        {"DE-de", 0x0407},
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    for (const auto& [locale, expected] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(LanguageFromLocaleName(locale), expected);
    }
}

TEST(Language, EveryTableLanguageIsReachable) {
    const std::vector<std::pair<const char*, WORD>> cases = {
        {"el", LANG_GREEK},      {"de", LANG_GERMAN},  {"fr", LANG_FRENCH},
        {"zh", LANG_CHINESE},    {"es", LANG_SPANISH}, {"ar", LANG_ARABIC},
        {"ja", LANG_JAPANESE},   {"ru", LANG_RUSSIAN}, {"bn", LANG_BENGALI},
        {"hi", LANG_HINDI},      {"tr", LANG_TURKISH}, {"ro", LANG_ROMANIAN},
        {"vi", LANG_VIETNAMESE}, {"ko", LANG_KOREAN},  {"pt", LANG_PORTUGUESE},
        {"en", LANG_ENGLISH},
    };
    for (const auto& [code, primary] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PRIMARYLANGID(LanguageFromLocaleName(code)), primary);
    }
    // MAKELANGID puts the sublanguage above the low ten bits: (2 << 10) | LANG_PORTUGUESE gives
    // 0x0816, the pt_PT value above. SUBLANGID shifts it back, so 0x0C07 >> 10 = 3.
    EXPECT_EQ(MAKELANGID(LANG_PORTUGUESE, 2), 0x0816);
    EXPECT_EQ(SUBLANGID(0x0C07), 3);
}

TEST(Language, UserLanguageFollowsTheEnvironmentInItsOrder) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        LANGID expected;
    };
    // LANGUAGE is a colon list searched for its first known entry, so "xx" is skipped and pt_BR
    // wins, and an empty LANGUAGE counts as unset. LANGUAGE beats LC_ALL, which beats LC_MESSAGES,
    // which beats LANG. The first one set decides even when it is C, and with nothing set the
    // result is 0x0409.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", 0x0407},
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", 0x040C},
        {nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 0x0411},
        {"ko:de", "ja_JP.UTF-8", nullptr, nullptr, 0x0412},
        {"xx:pt_BR:de", nullptr, nullptr, "en_US.UTF-8", 0x0416},
        {"", nullptr, nullptr, "ru_RU.UTF-8", 0x0419},
        {nullptr, "C", nullptr, "de_DE.UTF-8", 0x0409}, // LC_ALL decides, and C is English
        {nullptr, nullptr, nullptr, nullptr, 0x0409},
        {nullptr, nullptr, nullptr, "nl_NL.UTF-8", 0x0413},
    };
    for (const auto& c : cases) {
        // Every variable is set or unset in every round, with nullptr meaning absent, so no
        // earlier case's value leaks into the next.
        testsupport::ScopedEnvironment language("LANGUAGE", c.language);
        testsupport::ScopedEnvironment all("LC_ALL", c.all);
        testsupport::ScopedEnvironment messages("LC_MESSAGES", c.messages);
        testsupport::ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(GetUserDefaultUILanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}
