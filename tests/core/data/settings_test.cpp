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
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, /*write=*/false).w, u"7008");
    EXPECT_EQ(Setting(SETTING_UPNPNAT, DEFAULT_UPNPNAT, /*write=*/false).w, u"1");
    EXPECT_EQ(Setting(SETTING_HASHTODELETE, DEFAULT_HASHTODELETE, /*write=*/false).w, u"");
    EXPECT_EQ(Setting("NOSUCHKEY", nullptr, /*write=*/false).w, u""); // a null default reads empty
    const StringPair read = Setting(SETTING_THEME, DEFAULT_THEME, /*write=*/false);
    EXPECT_EQ(read.w, u"0");
    EXPECT_TRUE(read.u8.empty());
}

TEST_F(Settings, EmptyValueReadsAsEmptyNotAsTheDefault) {
    Setting(SETTING_HASHTODELETE, "", /*write=*/true);
    EXPECT_EQ(Setting(SETTING_HASHTODELETE, "fallback", /*write=*/false).w, u"");
}

TEST_F(Settings, WriteReturnsTheValueReadBackAndKeepsOneRowPerKey) {
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", /*write=*/true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6882", /*write=*/true).w, u"6882");
    Statement count(g_database, "SELECT COUNT(*) AS N FROM SETTINGS WHERE NAME = ?");
    count.BindText(1, SETTING_TCPPORT);
    Row row;
    ASSERT_TRUE(NextRow(count, row));
    EXPECT_EQ(row["N"], "1");
}

TEST_F(Settings, NonAsciiValuesRoundTripAsUtf16) {
    const char* path = "/home/zoë/Загрузки/торренты/日本語";
    StringPair read = Setting(SETTING_TORRENTDIR, path, /*write=*/true);
    std::u16string expected;
    Utf8ToWide(expected, path);
    EXPECT_EQ(read.w, expected);
    EXPECT_EQ(Setting(SETTING_TORRENTDIR, "", /*write=*/false).w, expected);
    EXPECT_EQ(ToUtf8(read), path);
}

TEST_F(Settings, KeysAreBoundAsDataNotSql) {
    const char* key = "X' OR '1'='1";
    Setting(key, "hostile", /*write=*/true);
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, /*write=*/false).w, u"7008");
    EXPECT_EQ(Setting(key, "", /*write=*/false).w, u"hostile");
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
        Setting(SETTING_UPNPNAT, c.stored, /*write=*/true);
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
    EXPECT_EQ(Setting(SETTING_THEME, DEFAULT_THEME, /*write=*/false).w, u"2");
}

TEST_F(Settings, WriteThatFailsAfterTheRemovalKeepsTheOldValue) {
    Setting(SETTING_TCPPORT, "6881", /*write=*/true);
    {
        // Make every later insertion of TCPPORT fail after its old row was deleted.
        const std::string refuse =
            std::string("CREATE TRIGGER REFUSE BEFORE INSERT ON SETTINGS WHEN NEW.NAME = '") +
            SETTING_TCPPORT + "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
        Statement trigger(g_database, refuse.c_str());
        ASSERT_TRUE(trigger.Execute());
    }
    EXPECT_EQ(Setting(SETTING_TCPPORT, "1234", /*write=*/true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, /*write=*/false).w, u"6881");
    // The connection is left outside any transaction: later writes still land.
    EXPECT_EQ(Setting(SETTING_THEME, "2", /*write=*/true).w, u"2");
    EXPECT_TRUE(sqlite3_get_autocommit(g_database->db));
}

TEST_F(Settings, WithoutADataStoreReadsGiveDefaultsAndWritesAreLost) {
    g_database.reset();
    EXPECT_EQ(Setting(SETTING_TCPPORT, "6881", /*write=*/true).w, u"6881");
    EXPECT_EQ(Setting(SETTING_TCPPORT, DEFAULT_TCPPORT, /*write=*/false).w, u"7008");
}
