#include "core/database.h"
#include "core/settings.h"
#include "core/text.h"

#include "support/data_store.h"

#include <gtest/gtest.h>

#include <string>

class Settings : public ::testing::Test {
  protected:
    testsupport::PrivateDataStore store;
};

TEST_F(Settings, KeyNeverWrittenReadsAsTheDefaultItsReaderPasses) {
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, false).w, u"7008");
    EXPECT_EQ(Setting(SETTING_UPNPNAT, DEFAULT_UPNPNAT, false).w, u"1");
    EXPECT_EQ(Setting(SETTING_HASHTODELETE, DEFAULT_HASHTODELETE, false).w, u"");
    EXPECT_EQ(Setting("NOSUCHKEY", nullptr, false).w, u""); // a null default reads empty
    const StringPair read = Setting(SETTING_THEME, DEFAULT_THEME, false);
    EXPECT_EQ(read.w, u"0");
    EXPECT_TRUE(read.u8.empty());
}

TEST_F(Settings, EmptyValueReadsAsEmptyNotAsTheDefault) {
    Setting(SETTING_HASHTODELETE, "", true);
    EXPECT_EQ(Setting(SETTING_HASHTODELETE, "fallback", false).w, u"");
}

TEST_F(Settings, WriteReturnsTheValueReadBackAndKeepsOneRowPerKey) {
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6882", true).w, u"6882");
    Statement count(g_database, "SELECT COUNT(*) AS N FROM SETTINGS WHERE NAME = 'TCPPORT'");
    Row row;
    ASSERT_TRUE(NextRow(count, row));
    EXPECT_EQ(row["N"], "1");
}

TEST_F(Settings, NonAsciiValuesRoundTripAsUtf16) {
    const char* path = "/home/zoë/Загрузки/торренты/日本語";
    StringPair read = Setting(SETTING_TORRENTDIR, path, true);
    std::u16string expected;
    Utf8ToWide(expected, path);
    EXPECT_EQ(read.w, expected);
    EXPECT_EQ(Setting(SETTING_TORRENTDIR, "", false).w, expected);
    EXPECT_EQ(ToUtf8(read), path);
}

TEST_F(Settings, KeysAreBoundAsDataNotSql) {
    const char* key = "X' OR '1'='1";
    Setting(key, "hostile", true);
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, false).w, u"7008");
    EXPECT_EQ(Setting(key, "", false).w, u"hostile");
}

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
        Setting(SETTING_UPNPNAT, c.stored, true);
        EXPECT_EQ(SettingNumber(SETTING_UPNPNAT, DEFAULT_UPNPNAT), c.number) << c.stored;
    }
    EXPECT_EQ(SettingNumber(SETTING_DOWNLOADLIMIT, DEFAULT_DOWNLOADLIMIT), 0);
    EXPECT_EQ(SettingNumber(SETTING_TCPPORT, DEFAULT_TCPPORT), 7008);
}

TEST_F(Settings, SetThemeStoresTheNumberAsDecimalText) {
    for (int theme : {2, 1, 0, -3}) {
        SetTheme(theme);
        EXPECT_EQ(SettingNumber(SETTING_THEME, "99"), theme);
    }
    SetTheme(2);
    EXPECT_EQ(Setting(SETTING_THEME, DEFAULT_THEME, false).w, u"2");
}

TEST_F(Settings, WriteThatFailsAfterTheRemovalKeepsTheOldValue) {
    Setting(SETTING_TCPPORT, "6881", true);
    {
        // Make every later insertion of TCPPORT fail after its old row was deleted.
        Statement trigger(g_database,
                          "CREATE TRIGGER REFUSE BEFORE INSERT ON SETTINGS WHEN NEW.NAME = "
                          "'TCPPORT' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ASSERT_TRUE(trigger.Execute());
    }
    EXPECT_EQ(Setting(SETTING_TCPPORT, "1234", true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, false).w, u"6881");
    // The connection is left outside any transaction: later writes still land.
    EXPECT_EQ(Setting(SETTING_THEME, "2", true).w, u"2");
    EXPECT_TRUE(sqlite3_get_autocommit(g_database->db));
}

TEST_F(Settings, WithoutADataStoreReadsGiveDefaultsAndWritesAreLost) {
    g_database.reset();
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, false).w, u"7008");
}
