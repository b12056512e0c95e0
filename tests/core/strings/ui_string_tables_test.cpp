// The built-in tables: complete, the English reference exact, and every other
// table a translation that keeps the product name, placeholders and fixed words.
#include "core/ui_strings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// Every table must keep this word untranslated at the product-name id and inside the tray notice
// and the already-running message.
constexpr std::u16string_view kProductName = u"Harrowmere";

struct Language {
    const char* name;
    std::uint32_t primaryLanguageId; // 0 for English, which has no id of its own
    const UiStringTable& table;
    bool keepsOk;     // id 33 stays "OK"
    bool keepsNormal; // id 7 stays "Normal"
    // The texts of ids 16, 17 and 22 as the product ships them.
    const char16_t* areYouSure;
    const char16_t* torrentFinished;
    const char16_t* alreadyRunning;
};

// English must stay the first row: TranslatedTables skips exactly the first element, and the
// table-set test counts sixteen rows.
const Language kLanguages[] = {
    {"English", 0, kUiStringsEnglish, true, true, u"Are you sure?", u"Torrent Finished",
     u"Harrowmere is already running."},
    {"Greek", 8, kUiStringsGreek, true, false, u"Είστε σίγουροι;", u"Το Torrent ολοκληρώθηκε",
     u"Το Harrowmere εκτελείται ήδη."},
    {"German", 7, kUiStringsGerman, true, true, u"Sind Sie sicher?", u"Torrent abgeschlossen",
     u"Harrowmere wird bereits ausgeführt."},
    {"French", 12, kUiStringsFrench, true, true, u"Êtes-vous sûr ?", u"Torrent terminé",
     u"Harrowmere est déjà en cours d’exécution."},
    {"Chinese", 4, kUiStringsChinese, false, false, u"确定吗？", u"Torrent 已完成",
     u"Harrowmere 已在运行。"},
    {"Spanish", 10, kUiStringsSpanish, true, true, u"¿Está seguro?", u"Torrent finalizado",
     u"Harrowmere ya se está ejecutando."},
    {"Arabic", 1, kUiStringsArabic, false, false, u"هل أنت متأكد؟", u"اكتمل التورنت",
     u"Harrowmere قيد التشغيل بالفعل."},
    {"Japanese", 17, kUiStringsJapanese, true, false, u"よろしいですか？", u"Torrent 完了",
     u"Harrowmere はすでに実行中です。"},
    {"Russian", 25, kUiStringsRussian, true, false, u"Вы уверены?", u"Загрузка Torrent завершена",
     u"Harrowmere уже запущен."},
    {"Bengali", 69, kUiStringsBengali, false, false, u"আপনি কি নিশ্চিত?", u"Torrent সম্পন্ন হয়েছে",
     u"Harrowmere ইতিমধ্যেই চলছে।"},
    {"Hindi", 57, kUiStringsHindi, false, false, u"क्या आप सुनिश्चित हैं?", u"Torrent पूर्ण हुआ",
     u"Harrowmere पहले से चल रहा है।"},
    {"Turkish", 31, kUiStringsTurkish, false, true, u" Emin misiniz?", u"Torrent Tamamlandı",
     u"Harrowmere zaten çalışıyor."},
    {"Romanian", 24, kUiStringsRomanian, true, true, u"Sunteți sigur?", u"Torrent finalizat",
     u"Harrowmere rulează deja."},
    {"Vietnamese", 42, kUiStringsVietnamese, true, false, u"Bạn có chắc không?",
     u"Torrent đã hoàn tất", u"Harrowmere đang chạy."},
    {"Korean", 18, kUiStringsKorean, false, false, u"확실합니까?", u"Torrent 완료",
     u"Harrowmere가 이미 실행 중입니다."},
    {"Portuguese", 22, kUiStringsPortuguese, true, true, u"Tem a certeza?", u"Torrent Concluído",
     u"O Harrowmere já está em execução."},
};

// Makes gtest print a parameter by its language name in failure messages.
void PrintTo(const Language& language, std::ostream* out) {
    *out << language.name;
}

// The conversion directives of a format text ("%s", "%%", ...), in order.
std::vector<std::u16string> Directives(std::u16string_view text) {
    std::vector<std::u16string> found;
    // Each '%' is taken with the unit after it, and that unit is skipped, so "%%" counts once; for
    // "Scanning [%s] %s..." the result is {"%s", "%s"}, and a trailing '%' gives a one-unit entry.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%') {
            found.emplace_back(text.substr(i, 2));
            ++i;
        }
    }
    return found;
}

bool IsValidUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate must be followed by a low one, and a low one on its own fails;
        // u"\xD800A" gives false at the 'A'.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

class UiStringTables : public ::testing::TestWithParam<Language> {
  protected:
    std::u16string_view Text(std::size_t id) const { return GetParam().table[id]; }
    // Tables are told apart by address, not by content.
    bool IsEnglish() const { return &GetParam().table == &kUiStringsEnglish; }
};

TEST_P(UiStringTables, HoldsAValidTextForEveryId) {
    // Fixes the table length at 54 entries, so adding an id means updating every table and the
    // English reference below.
    static_assert(std::extent_v<UiStringTable> == 54);
    for (std::size_t id = 0; id < kUiStringCount; ++id) {
        ASSERT_NE(GetParam().table[id], nullptr) << "id " << id;
        EXPECT_TRUE(IsValidUtf16(Text(id))) << "id " << id;
        EXPECT_EQ(Text(id).find(u'\0'), std::u16string_view::npos);
    }
    // Id 0 is the empty text, so the non-empty check starts at 2.
    for (std::size_t id = 2; id < kUiStringCount; ++id) {
        EXPECT_FALSE(Text(id).empty()) << "id " << id;
    }
}

TEST_P(UiStringTables, KeepsTheEmptyTextAndTheProductName) {
    EXPECT_EQ(Text(kStringEmpty), u"");
    EXPECT_EQ(Text(kStringProductName), kProductName);
    EXPECT_NE(Text(kStringTrayNotice).find(kProductName), std::u16string_view::npos)
        << "tray notice";
    EXPECT_NE(Text(kStringAlreadyRunning).find(kProductName), std::u16string_view::npos)
        << "already running";
}

TEST_P(UiStringTables, CoreMessagesReadAsShipped) {
    EXPECT_EQ(Text(kStringAreYouSure), GetParam().areYouSure);
    EXPECT_EQ(Text(kStringTorrentFinished), GetParam().torrentFinished);
    EXPECT_EQ(Text(kStringAlreadyRunning), GetParam().alreadyRunning);
}

TEST_P(UiStringTables, FormatTextsKeepThePlaceholdersInOrder) {
    for (std::size_t id = 0; id < kUiStringCount; ++id) {
        // A translation may reorder its words but must keep English's directives in the same
        // order, so the arguments given to the format still line up.
        EXPECT_EQ(Directives(Text(id)), Directives(kUiStringsEnglish[id])) << "id " << id;
    }
    EXPECT_EQ(Directives(Text(kStringScanning)), std::vector<std::u16string>{u"%s"});
    EXPECT_EQ(Directives(Text(kStringScanningIn)), (std::vector<std::u16string>{u"%s", u"%s"}));
    // The bracketed argument has to come first in every language, as in English.
    EXPECT_NE(Text(kStringScanningIn).find(u"[%s]"), std::u16string_view::npos)
        << "the bracketed one first";
}

TEST_P(UiStringTables, FixedWordsStayWhereTheyBelong) {
    // Hindi is the only table where the Magnet entry is not "Magnet"; OK and Normal vary per row
    // through the two flags.
    const bool hindi = GetParam().primaryLanguageId == 57;
    EXPECT_EQ(Text(kStringMagnet) == u"Magnet", !hindi);
    EXPECT_EQ(Text(kStringOk) == u"OK", GetParam().keepsOk);
    EXPECT_EQ(Text(kStringNormal) == u"Normal", GetParam().keepsNormal);
}

TEST_P(UiStringTables, TextsCarryNoStrayBlanks) {
    // Starts at 2 because front() and back() need the non-empty texts that the first test checks
    // from id 2 on.
    for (std::size_t id = 2; id < kUiStringCount; ++id) {
        const std::u16string_view text = Text(id);
        // The Turkish question at id 16 starts with a blank as it ships, so only that one skips
        // the leading-blank check.
        const bool turkishQuestion = GetParam().primaryLanguageId == 31 && id == 16;
        if (!turkishQuestion) {
            EXPECT_NE(text.front(), u' ') << "id " << id;
        }
        EXPECT_NE(text.back(), u' ') << "id " << id;
        // English id 20 holds the one double blank allowed, in "Found malware  %s"; any other
        // double blank fails, and so does its absence there.
        const bool englishMalware = IsEnglish() && id == 20;
        EXPECT_EQ(text.find(u"  ") == std::u16string_view::npos, !englishMalware) << "id " << id;
    }
}

// The fifteen tables that translate the English one.
class TranslatedTables : public UiStringTables {};

TEST_P(TranslatedTables, IsATranslationNotACopyOfEnglish) {
    int same = 0;
    for (std::size_t id = 2; id < kUiStringCount; ++id) {
        // Ids 24, 33 and 7 (Magnet, OK, Normal) may legitimately equal English and are not
        // counted.
        if (Text(id) == kUiStringsEnglish[id] && id != 24 && id != 33 && id != 7) {
            ++same;
        }
    }
    EXPECT_LE(same, 2); // a few words are spelled alike ("No" in Spanish, "Style" in French)
}

TEST_P(TranslatedTables, IsTheTableItsLanguageIdSelects) {
    // The language id of the row must select exactly this table object, not merely equal text.
    EXPECT_EQ(&UiStringTableFor(GetParam().primaryLanguageId), &GetParam().table);
}

std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
    // Gives each instantiated case the language name as its suffix, such as ".../German".
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Languages, UiStringTables, ::testing::ValuesIn(kLanguages), LanguageName);
// Starts one past English, so the fifteen translated tables alone get the translation checks.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedTables,
                         ::testing::ValuesIn(std::begin(kLanguages) + 1, std::end(kLanguages)),
                         LanguageName);

TEST(UiStringTableSet, EveryLanguageHasItsOwnTexts) {
    std::set<std::u16string_view> deleteTexts;
    std::set<const UiStringTable*> tables;
    for (const Language& language : kLanguages) {
        tables.insert(&language.table);
        deleteTexts.insert(language.table[kStringDeleteSelected]);
    }
    // Sixteen distinct tables and sixteen distinct "Delete selected" texts, but fifteen language
    // ids because English has no id of its own.
    EXPECT_EQ(tables.size(), 16u);
    EXPECT_EQ(deleteTexts.size(), 16u);
    EXPECT_EQ(std::size(kUiLanguageIds), 15u);
}

TEST(UiStringTableSet, TurkishKeepsItsBlanks) {
    EXPECT_EQ(std::u16string_view(kUiStringsTurkish[kStringAreYouSure]), u" Emin misiniz?");
    EXPECT_EQ(std::u16string_view(kUiStringsTurkish[kStringFoundMalware]),
              u"%s kötü amaçlı yazılım bulundu");
    EXPECT_EQ(std::u16string_view(kUiStringsEnglish[kStringFoundMalware]), u"Found malware  %s");
}

TEST(UiStringTableSet, JapaneseScanFinishedPutsTheNameFirst) {
    EXPECT_EQ(std::u16string_view(kUiStringsJapanese[kStringScanFinished]),
              u"%s のスキャンが完了しました。");
}

TEST(UiStringTableSet, HindiHasItsOwnWordForMagnet) {
    EXPECT_NE(std::u16string_view(kUiStringsHindi[kStringMagnet]), u"Magnet");
    EXPECT_FALSE(std::u16string_view(kUiStringsHindi[kStringMagnet]).empty());
}

TEST(UiStringTableSet, UnlistedLanguageIdsSelectEnglish) {
    // 9 English, 19 Dutch, 1033 a full English (United States) id, 0 and the unset value.
    for (std::uint32_t id : {0u, 9u, 19u, 21u, 1033u, 0x3FFu, 0x407u, kLanguageIdUnset}) {
        EXPECT_EQ(&UiStringTableFor(id), &kUiStringsEnglish) << "id " << id;
    }
}

TEST(UiStringTableSet, EnglishTableIsTheReference) {
    // Every other table is measured against this one through the placeholder and copy checks, so a
    // change here changes what all translations must match.
    const std::array<std::u16string_view, kUiStringCount> expected = {
        u"",
        u"Harrowmere",
        u"No",
        u"Yes",
        u"Off",
        u"Low",
        u"High",
        u"Normal",
        u"Default",
        u"File",
        u"Size",
        u"About",
        u"Magnet Link",
        u"Pick a Torrent directory:",
        u"TCP Port",
        u"Harrowmere will minimize to tray. Click the tray icon to restore",
        u"Are you sure?",
        u"Torrent Finished",
        u"Scanning %s...",
        u"Scanning [%s] %s...",
        u"Found malware  %s",
        u"Scanning %s finished.",
        u"Harrowmere is already running.",
        u"Open",
        u"Magnet",
        u"Settings",
        u"Select",
        u"All",
        u"None",
        u"Help",
        u"Torrent Activity",
        u"Torrent Directory",
        u"Hide to tray",
        u"OK",
        u"Cancel",
        u"Pause selected",
        u"Resume selected",
        u"View selected",
        u"Delete selected",
        u"Register Torrent",
        u"Register Magnet",
        u"Unregister Torrent",
        u"Unregister Magnet",
        u"Registry",
        u"Open port with UPnP",
        u"Existing Torrents",
        u"Filter Torrent List",
        u"Filter Files",
        u"Priority",
        u"Light",
        u"Dark",
        u"Torrent files",
        u"Style",
        u"Completed",
    };
    for (std::size_t id = 0; id < kUiStringCount; ++id) {
        EXPECT_EQ(std::u16string_view(kUiStringsEnglish[id]), expected[id]) << "id " << id;
    }
}

} // namespace
