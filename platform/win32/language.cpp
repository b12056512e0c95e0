/*
 * Turns POSIX locale names into Windows LANGIDs. The language code picks a kLanguages entry for
 * the primary language and a default sub-language; a region, when present and listed in kRegions,
 * replaces that sub-language. GetUserDefaultUILanguage applies this to the LANGUAGE list first,
 * then to the first locale variable that is set, and falls back to English (United States).
 */
#include "win32/language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace win32 {

namespace {

struct LanguageCode {
    std::string_view code; // ISO 639 language code
    WORD primary;
    // Used when the locale has no region or one that kRegions does not list.
    WORD sub; // of the language without a region
};

// The Windows primary language of each language code.
constexpr LanguageCode kLanguages[] = {
    {"af", 0x36, 1},  {"am", 0x5E, 1}, {"ar", 0x01, 1}, {"az", 0x2C, 1}, {"be", 0x23, 1},
    {"bg", 0x02, 1},  {"bn", 0x45, 2}, {"bs", 0x1A, 5}, {"ca", 0x03, 1}, {"cs", 0x05, 1},
    {"cy", 0x52, 1},  {"da", 0x06, 1}, {"de", 0x07, 1}, {"el", 0x08, 1}, {"en", 0x09, 1},
    {"es", 0x0A, 3},  {"et", 0x25, 1}, {"eu", 0x2D, 1}, {"fa", 0x29, 1}, {"fi", 0x0B, 1},
    {"fil", 0x64, 1}, {"fr", 0x0C, 1}, {"ga", 0x3C, 2}, {"gl", 0x56, 1}, {"gu", 0x47, 1},
    {"he", 0x0D, 1},  {"hi", 0x39, 1}, {"hr", 0x1A, 1}, {"hu", 0x0E, 1}, {"hy", 0x2B, 1},
    {"id", 0x21, 1},  {"is", 0x0F, 1}, {"it", 0x10, 1}, {"ja", 0x11, 1}, {"ka", 0x37, 1},
    {"kk", 0x3F, 1},  {"km", 0x53, 1}, {"kn", 0x4B, 1}, {"ko", 0x12, 1}, {"lo", 0x54, 1},
    {"lt", 0x27, 1},  {"lv", 0x26, 1}, {"mk", 0x2F, 1}, {"ml", 0x4C, 1}, {"mn", 0x50, 1},
    {"mr", 0x4E, 1},  {"ms", 0x3E, 1}, {"nb", 0x14, 1}, {"ne", 0x61, 1}, {"nl", 0x13, 1},
    {"nn", 0x14, 2},  {"no", 0x14, 1}, {"pa", 0x46, 1}, {"pl", 0x15, 1}, {"ps", 0x63, 1},
    {"pt", 0x16, 1},  {"ro", 0x18, 1}, {"ru", 0x19, 1}, {"si", 0x5B, 1}, {"sk", 0x1B, 1},
    {"sl", 0x24, 1},  {"sq", 0x1C, 1}, {"sr", 0x1A, 3}, {"sv", 0x1D, 1}, {"sw", 0x41, 1},
    {"ta", 0x49, 1},  {"te", 0x4A, 1}, {"th", 0x1E, 1}, {"tl", 0x64, 1}, {"tr", 0x1F, 1},
    {"uk", 0x22, 1},  {"ur", 0x20, 1}, {"uz", 0x43, 1}, {"vi", 0x2A, 1}, {"zh", 0x04, 2},
};

struct RegionCode {
    std::string_view code; // language_REGION
    WORD sub;
};

// Sub-languages that depend on the region.
constexpr RegionCode kRegions[] = {
    {"ar_EG", 3}, {"ar_IQ", 2},  {"ar_MA", 6}, {"ar_SA", 1},  {"bn_BD", 2}, {"bn_IN", 1},
    {"de_AT", 3}, {"de_CH", 2},  {"de_DE", 1}, {"de_LI", 5},  {"de_LU", 4}, {"en_AU", 3},
    {"en_CA", 4}, {"en_GB", 2},  {"en_IE", 6}, {"en_IN", 16}, {"en_NZ", 5}, {"en_US", 1},
    {"en_ZA", 7}, {"es_AR", 11}, {"es_CO", 9}, {"es_ES", 3},  {"es_MX", 2}, {"es_US", 21},
    {"fr_BE", 2}, {"fr_CA", 3},  {"fr_CH", 4}, {"fr_FR", 1},  {"fr_LU", 5}, {"it_CH", 2},
    {"nl_BE", 2}, {"pt_BR", 1},  {"pt_PT", 2}, {"sv_FI", 2},  {"zh_CN", 2}, {"zh_HK", 3},
    {"zh_MO", 5}, {"zh_SG", 4},  {"zh_TW", 1},
};

// Each char reaches tolower as an unsigned char, since a negative char is undefined for it; the
// casing follows the current C locale.
std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string Upper(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// An unset variable and an empty one both give an empty view, which the callers skip.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

} // namespace

LANGID LanguageFromLocaleName(std::string_view locale) {
    // language[_REGION][.charset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The charset and modifier were dropped above, so "sr@latin" is now "sr" and "zh_TW.UTF-8" is
    // "zh_TW". Both "pt_BR" and "pt-BR" split here; with no separator the whole name is the
    // language.
    const std::size_t separator = locale.find_first_of("_-");
    const std::string language = Lower(locale.substr(0, separator));
    const auto known =
        std::find_if(std::begin(kLanguages), std::end(kLanguages),
                     [&](const LanguageCode& entry) { return entry.code == language; });
    // Unknown codes, "C", "POSIX" and the empty name all end here as 0.
    if (known == std::end(kLanguages))
        return MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    WORD sub = known->sub;
    if (separator != std::string_view::npos) {
        // The key joins the lowered language to the upper-cased region, so "EN_gb" finds "en_GB".
        // A region that is not listed, such as "de_BE", keeps the default sub-language and gives
        // 0x0407.
        const std::string key = language + "_" + Upper(locale.substr(separator + 1));
        const auto region =
            std::find_if(std::begin(kRegions), std::end(kRegions),
                         [&](const RegionCode& entry) { return entry.code == key; });
        if (region != std::end(kRegions))
            sub = region->sub;
    }
    // Example: "de_AT.UTF-8" gives primary 0x07 and sub 3, so (3 << 10) | 0x07 = 0x0C07.
    return MAKELANGID(known->primary, sub);
}

LANGID GetUserDefaultUILanguage() {
    // LANGUAGE lists preferences in order; then the message locale decides:
    // LC_ALL overrides LC_MESSAGES, which overrides LANG.
    std::string_view preferences = Variable("LANGUAGE");
    // Entries are tried in order and empty or unknown ones are skipped: LANGUAGE="xx::fr_CA:en"
    // returns fr_CA, (3 << 10) | 0x0C = 0x0C0C.
    while (!preferences.empty()) {
        const std::size_t colon = preferences.find(':');
        const LANGID language = LanguageFromLocaleName(preferences.substr(0, colon));
        if (language != LANG_NEUTRAL)
            return language;
        preferences =
            colon == std::string_view::npos ? std::string_view() : preferences.substr(colon + 1);
    }
    // Only the first variable that is set counts: with LC_ALL=C and LANG=de_DE the result is
    // English (United States), not German.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string_view locale = Variable(name);
        if (locale.empty())
            continue;
        const LANGID language = LanguageFromLocaleName(locale);
        if (language != LANG_NEUTRAL)
            return language;
        break; // the first one set is the locale, even one that names no language ("C")
    }
    return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

} // namespace win32
