// Translated UI texts: one built-in table per language, 54 texts each, addressed
// by a small id (named in core/ui_string_ids.h), and the lookup that answers in the
// current language.
#pragma once

#include "core/ui_string_ids.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Number of texts in every table; valid ids are 0 to kUiStringCount - 1.
inline constexpr std::size_t kUiStringCount = 54;
static_assert(kUiStringIdCount == kUiStringCount, "one named id per text of the tables");

// A language's texts by id. Every entry points at a static zero-terminated text
// (id 0 is the empty text); none is null.
using UiStringTable = const char16_t* const[kUiStringCount];

// The value of g_languageId that means "not read yet" (all bits set).
inline constexpr std::uint32_t kLanguageIdUnset = 0xFFFFFFFFu;

// The primary language id whose table UiString answers from, read from the LANG
// setting on first use and cached. Storing kLanguageIdUnset makes the next
// UiString read LANG again (the language list does this after writing LANG).
extern std::atomic<std::uint32_t> g_languageId;

// The text of id in the current language, valid for the life of the process.
// An id above 53 (also a negative Int32 widened with its sign) gives "".
const char16_t* UiString(std::uint64_t id);

// The table of a primary language id (the low 10 bits of a Windows language
// id); English for every id without a table of its own.
const UiStringTable& UiStringTableFor(std::uint32_t primaryLanguageId);

// The primary language ids that have their own table, in table order.
inline constexpr std::uint32_t kUiLanguageIds[] = {8,  7,  12, 4,  10, 1,  17, 25,
                                                   69, 57, 31, 24, 42, 18, 22};

constexpr bool UiStringTableIsComplete(const UiStringTable& table) {
    for (const char16_t* text : table) {
        if (text == nullptr) {
            return false;
        }
    }
    return true;
}

// The tables, one per language.
extern const UiStringTable kUiStringsEnglish;
extern const UiStringTable kUiStringsGreek;
extern const UiStringTable kUiStringsGerman;
extern const UiStringTable kUiStringsFrench;
extern const UiStringTable kUiStringsChinese;
extern const UiStringTable kUiStringsSpanish;
extern const UiStringTable kUiStringsArabic;
extern const UiStringTable kUiStringsJapanese;
extern const UiStringTable kUiStringsRussian;
extern const UiStringTable kUiStringsBengali;
extern const UiStringTable kUiStringsHindi;
extern const UiStringTable kUiStringsTurkish;
extern const UiStringTable kUiStringsRomanian;
extern const UiStringTable kUiStringsVietnamese;
extern const UiStringTable kUiStringsKorean;
extern const UiStringTable kUiStringsPortuguese;
