// The user's UI language as a Windows language identifier: the primary
// language in the low 10 bits, the sub-language (region) above.
#pragma once

#include "win32/types.h"

#include <string_view>

namespace win32 {

constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
    return static_cast<LANGID>((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID language) {
    return language & 0x3FF;
}
constexpr WORD SUBLANGID(LANGID language) {
    return language >> 10;
}

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ARABIC = 0x01;
constexpr WORD LANG_CHINESE = 0x04;
constexpr WORD LANG_GERMAN = 0x07;
constexpr WORD LANG_GREEK = 0x08;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_SPANISH = 0x0A;
constexpr WORD LANG_FRENCH = 0x0C;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD LANG_DUTCH = 0x13;
constexpr WORD LANG_PORTUGUESE = 0x16;
constexpr WORD LANG_ROMANIAN = 0x18;
constexpr WORD LANG_RUSSIAN = 0x19;
constexpr WORD LANG_TURKISH = 0x1F;
constexpr WORD LANG_VIETNAMESE = 0x2A;
constexpr WORD LANG_HINDI = 0x39;
constexpr WORD LANG_BENGALI = 0x45;

constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr WORD SUBLANG_ENGLISH_UK = 0x02;

// The user's UI language: the first known entry of LANGUAGE (a colon-separated
// list), else the language of the message locale (the first of LC_ALL,
// LC_MESSAGES and LANG that is set, such as "de_AT.UTF-8" -> 0x0C07). English
// (United States, 0x0409) when neither names a known language.
LANGID GetUserDefaultUILanguage();

// The language identifier of one locale name ("pt_BR", "zh_TW.UTF-8",
// "sr@latin", "en"), or LANG_NEUTRAL (0) when it names no known language
// ("C", "POSIX", "", unknown codes).
LANGID LanguageFromLocaleName(std::string_view locale);

} // namespace win32
