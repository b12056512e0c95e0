/*
 * Exercises the settings store. Setting writes or reads one key's row in the SETTINGS table and
 * returns the value as read back, as a StringPair whose wide form is filled on read. ReadSetting
 * falls back to the key's row in SettingRows, and SettingNumber parses the stored text as an int.
 * ChangeSetting also clears the cached language id when LANG changes, so UI texts reload. Each
 * test runs against the fixture's private store, reached through g_database.
 */
#include "core/database.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui_strings.h"

#include "support/data_store.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

// gtest builds a new fixture, and with it a new private store, for every test.
class Settings : public ::testing::Test {
  protected:
    testsupport::PrivateDataStore store;
};

TEST_F(Settings, KeyNeverWrittenReadsAsTheDefaultItsReaderPasses) {
    EXPECT_EQ(ReadSetting(SETTING_TCPPORT).w, u"7008");
    EXPECT_EQ(ReadSetting(SETTING_UPNPNAT).w, u"1");
    EXPECT_EQ(ReadSetting(SETTING_HASHTODELETE).w, u"");
    // The third argument false makes this a read. The second argument is the default used when the
    // key has no row.
    EXPECT_EQ(Setting("NOSUCHKEY", nullptr, /*write=*/false).w, u""); // a null default reads empty
    const StringPair read = ReadSetting(SETTING_THEME);
    EXPECT_EQ(read.w, u"0");
    // Reading fills only the wide form; the UTF-8 form stays empty until ToUtf8 fills it.
    EXPECT_TRUE(read.u8.empty());
}

TEST_F(Settings, EmptyValueReadsAsEmptyNotAsTheDefault) {
    // An empty string is stored as a real value, so the later read ignores its default.
    Setting(SETTING_HASHTODELETE, "", /*write=*/true);
    EXPECT_EQ(Setting(SETTING_HASHTODELETE, "fallback", /*write=*/false).w, u"");
}

TEST_F(Settings, WriteReturnsTheValueReadBackAndKeepsOneRowPerKey) {
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", /*write=*/true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6882", /*write=*/true).w, u"6882");
    // Counts the key's rows through a bound parameter. Row values come back as text, hence "1".
    Statement count(g_database, "SELECT COUNT(*) AS N FROM SETTINGS WHERE NAME = ?");
    count.BindText(1, SETTING_TCPPORT);
    Row row;
    ASSERT_TRUE(NextRow(count, row));
    EXPECT_EQ(row["N"], "1");
}

TEST_F(Settings, NonAsciiValuesRoundTripAsUtf16) {
    // Mixes Latin, Cyrillic and CJK characters, so the UTF-8 holds both 2-byte and 3-byte
    // sequences.
    const char* path = "/home/zoë/Загрузки/торренты/日本語";
    StringPair read = Setting(SETTING_TORRENTDIR, path, /*write=*/true);
    std::u16string expected;
    Utf8ToWide(expected, path);
    EXPECT_EQ(read.w, expected);
    // The empty default cannot mask the check, since the stored path is non-empty.
    EXPECT_EQ(Setting(SETTING_TORRENTDIR, "", /*write=*/false).w, expected);
    EXPECT_EQ(ToUtf8(read), path);
}

TEST_F(Settings, KeysAreBoundAsDataNotSql) {
    // Quotes in the key would alter a query built by concatenation. Bound as data, the key is
    // stored verbatim and no other row changes.
    const char* key = "X' OR '1'='1";
    Setting(key, "hostile", /*write=*/true);
    EXPECT_EQ(ReadSetting(SETTING_TCPPORT).w, u"7008");
    EXPECT_EQ(Setting(key, "", /*write=*/false).w, u"hostile");
}

// The expectations follow strtol-style parsing. Leading blanks and a sign are accepted, and digits
// stop at the first non-digit ("6881abc" gives 6881). Text with no leading number gives 0, and
// out-of-range values clamp to the int limits. INT_MIN is written as -2147483647 - 1 because
// 2147483648 does not fit in an int literal.
TEST_F(Settings, NumbersReadAsTheirLeadingDecimalNumber) {
    struct Case {
        const char* stored;
        int number;
    } cases[] = {
        {"0", 0},
        {"2", 2},
        {"-1", -1},
        {"off", 0},
        {"", 0},
        {"6881abc", 6881},
        {"  7008", 7008},
        {"\t+42", 42},
        {"x7008", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"1033", 1033},
    };
    for (const Case& c : cases) {
        Setting(SETTING_UPNPNAT, c.stored, /*write=*/true);
        EXPECT_EQ(SettingNumber(SETTING_UPNPNAT), c.number) << c.stored;
    }
    // Keys never written in this test parse their defaults, "0" and "7008".
    EXPECT_EQ(SettingNumber(SETTING_DOWNLOADLIMIT), 0);
    EXPECT_EQ(SettingNumber(SETTING_TCPPORT), 7008);
}

TEST_F(Settings, SetThemeStoresTheNumberAsDecimalText) {
    for (int theme : {2, 1, 0, -3}) {
        SetTheme(theme);
        // The default "99" would show through if SetTheme stored nothing.
        EXPECT_EQ(SettingNumber(SETTING_THEME, "99"), theme);
    }
    SetTheme(2);
    EXPECT_EQ(ReadSetting(SETTING_THEME).w, u"2");
}

TEST_F(Settings, WriteThatFailsAfterTheRemovalKeepsTheOldValue) {
    Setting(SETTING_TCPPORT, "6881", /*write=*/true);
    {
        // Make every later insertion of TCPPORT fail after its old row was deleted.
        const std::string refuse =
            std::string("CREATE TRIGGER REFUSE BEFORE INSERT ON SETTINGS WHEN NEW.NAME = '") +
            SETTING_TCPPORT + "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
        // Scoped so the trigger statement is released before the writes under test run.
        Statement trigger(g_database, refuse.c_str());
        ASSERT_TRUE(trigger.Execute());
    }
    // The write deletes the old row and then inserts the new one. The trigger aborts the insert,
    // and the returned read-back value shows the deleted 6881 row was restored.
    EXPECT_EQ(Setting(SETTING_TCPPORT, "1234", /*write=*/true).w, u"6881");
    EXPECT_EQ(ReadSetting(SETTING_TCPPORT).w, u"6881");
    // The connection is left outside any transaction: later writes still land.
    EXPECT_EQ(Setting(SETTING_THEME, "2", /*write=*/true).w, u"2");
    // sqlite3_get_autocommit returns nonzero only when no transaction is open.
    EXPECT_TRUE(sqlite3_get_autocommit(g_database->db));
}

TEST_F(Settings, WithoutADataStoreReadsGiveDefaultsAndWritesAreLost) {
    // Drops the global connection. The write then echoes its input but keeps nothing, so the next
    // read gives the default.
    g_database.reset();
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", /*write=*/true).w, u"6881");
    EXPECT_EQ(ReadSetting(SETTING_TCPPORT).w, u"7008");
}

TEST_F(Settings, EveryKeyOfTheTableReadsItsDefaultFromAnEmptyStore) {
    // LANG's default follows the LANGUAGE variable, so that variable is pinned to get the expected
    // value 7.
    const testsupport::ScopedEnvironment language("LANGUAGE", "de_DE");
    {
        // Emptying the table makes every read fall through to its default.
        Statement clear(g_database, "DELETE FROM SETTINGS");
        ASSERT_TRUE(clear.Execute());
    }
    const struct {
        const char* key;
        const char16_t* value;
    } cases[] = {
        {SETTING_UPNPNAT, u"1"},       {SETTING_TCPPORT, u"7008"},  {SETTING_TORRENTDIR, u""},
        {SETTING_DOWNLOADLIMIT, u"0"}, {SETTING_UPLOADLIMIT, u"0"}, {SETTING_HASHTODELETE, u""},
        {SETTING_THEME, u"0"},         {SETTING_LANG, u"7"}, // German's primary language id
    };
    // Pins the table size, so a key added to the table without a case here fails.
    ASSERT_EQ(SettingRows().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto row = std::find_if(SettingRows().begin(), SettingRows().end(),
                                      [&](const SettingRow& r) { return r.key == c.key; });
        ASSERT_NE(row, SettingRows().end()) << "the key has a row";
        EXPECT_EQ(ReadSetting(c.key).w, c.value);
    }
    EXPECT_EQ(SettingNumber(SETTING_LANG), 7);
    EXPECT_EQ(ReadSetting("NOSUCHKEY").w, u""); // a key without a row has no default
}

TEST_F(Settings, AChangeOfLangMakesTheTextsReadItAgainAndOtherKeysDoNot) {
    // Writing LANG clears the cached id. The next UI string lookup reads it back, setting it to 7.
    ChangeSetting(SETTING_LANG, "7");
    EXPECT_EQ(g_languageId.load(), kLanguageIdUnset);
    EXPECT_EQ(std::u16string(UiString(kStringProductName)), u"Harrowmere");
    EXPECT_EQ(g_languageId.load(), 7u);
    for (const char* key : {SETTING_THEME, SETTING_HASHTODELETE, SETTING_TORRENTDIR}) {
        ChangeSetting(key, "2");
        EXPECT_EQ(g_languageId.load(), 7u) << key;
    }
    // The plain accessor writes and applies nothing.
    Setting(SETTING_LANG, "9", /*write=*/true);
    EXPECT_EQ(g_languageId.load(), 7u);
    // ChangeSetting clears the id again even though "9" was already stored.
    ChangeSetting(SETTING_LANG, "9");
    EXPECT_EQ(g_languageId.load(), kLanguageIdUnset);
}
