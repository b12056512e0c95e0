// The table of settings and the accessors driven by it.
#include "core/settings.h"

#include "core/ui_strings.h"
#include "core/upnp.h"
#include "win32/language.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The one home of every key: its default and what applies a change of it.
// LANG's default depends on the user's UI language and is worked out at each read.
// clang-format off
constexpr SettingRow kSettingRows[] = {
    // key                  default  what applies a change
    {SETTING_UPNPNAT,       "1",     SettingEffect::PortMapping},
    {SETTING_TCPPORT,       "7008",  SettingEffect::PortMapping}, // the listening port: next start
    {SETTING_TORRENTDIR,    "",      SettingEffect::None},        // read at every add and page
    {SETTING_DOWNLOADLIMIT, "0",     SettingEffect::NextStart},
    {SETTING_UPLOADLIMIT,   "0",     SettingEffect::NextStart},
    {SETTING_HASHTODELETE,  "",      SettingEffect::None},
    {SETTING_THEME,         "0",     SettingEffect::Theme},
    {SETTING_LANG,          nullptr, SettingEffect::Language},    // the user's UI language
};
// clang-format on
static_assert(std::size(kSettingRows) == 8, "one row per key");

const SettingRow* FindRow(const char* key) {
    if (key == nullptr)
        return nullptr;
    const auto row =
        std::find_if(std::begin(kSettingRows), std::end(kSettingRows),
                     [key](const SettingRow& r) { return std::strcmp(r.key, key) == 0; });
    return row != std::end(kSettingRows) ? row : nullptr;
}

// The core's part of a change; the window's part is the shell's.
void ApplyChange(SettingEffect effect) {
    switch (effect) {
    case SettingEffect::PortMapping:
        // The port-mapping worker removes the old mapping from the router.
        ReleasePortMapping();
        RefreshPortMapping();
        break;
    case SettingEffect::Language:
        // The UI texts read LANG again at their next use.
        g_languageId = kLanguageIdUnset;
        break;
    case SettingEffect::None:
    case SettingEffect::NextStart:
    case SettingEffect::Theme:
        break;
    }
}

} // namespace

std::span<const SettingRow> SettingRows() {
    return kSettingRows;
}

std::string SettingDefault(const char* key) {
    const SettingRow* row = FindRow(key);
    if (row == nullptr)
        return {};
    if (row->defaultValue == nullptr)
        return std::to_string(win32::PRIMARYLANGID(win32::GetUserDefaultUILanguage()));
    return row->defaultValue;
}

SettingEffect SettingEffectOf(const char* key) {
    const SettingRow* row = FindRow(key);
    return row != nullptr ? row->effect : SettingEffect::None;
}

StringPair ReadSetting(const char* key) {
    return Setting(key, SettingDefault(key).c_str(), /*write=*/false);
}

StringPair ChangeSetting(const char* key, const char* value) {
    StringPair stored = Setting(key, value, /*write=*/true);
    ApplyChange(SettingEffectOf(key));
    return stored;
}

int SettingNumber(const char* key) {
    return SettingNumber(key, SettingDefault(key).c_str());
}
