/*
 * Exercises the in-memory registry hive on its own. Keys are created, found and deleted by
 * backslash paths whose case is ignored while the first spelling is kept. Values are stored as
 * bytes with a type, and Serialize and Parse turn the whole tree into one text and back. The Text
 * helper builds string value bytes, so every string case goes through the same encoding.
 */
#include "win32/registry_hive.h"

#include <gtest/gtest.h>

namespace {

using namespace win32;

// Encodes each UTF-16 unit low byte first and appends the terminating zero unit, so Text(u"")
// still yields two zero bytes and reads back as an empty string rather than a missing one.
RegistryValue Text(const std::u16string& text) {
    RegistryValue value;
    value.type = 1;
    for (char16_t unit : text + u'\0') {
        value.data.push_back(static_cast<BYTE>(unit & 0xFF));
        value.data.push_back(static_cast<BYTE>(unit >> 8));
    }
    return value;
}

TEST(RegistryHive, KeysAndValuesIgnoreCaseAndKeepIt) {
    RegistryHive hive;
    EXPECT_TRUE(hive.CreateKey("Software\\Classes\\Magnet"));
    // Only the case differs from the key above, so this call finds the existing key and reports
    // that nothing was created.
    EXPECT_FALSE(hive.CreateKey("SOFTWARE\\classes\\magnet"));
    EXPECT_TRUE(hive.HasKey("software"));
    hive.SetValue("software\\classes\\magnet", "URL Protocol", Text(u""));
    hive.SetValue("Software\\Classes\\Magnet", "", Text(u"URL:magnet"));
    EXPECT_EQ(hive.GetString("SOFTWARE\\CLASSES\\MAGNET", "url protocol"), "");
    EXPECT_EQ(hive.GetString("Software\\Classes\\magnet", ""), "URL:magnet");
    // The listing gives the name as first written, "Magnet", not the lower-case spelling used to
    // reach it here.
    EXPECT_EQ(hive.SubkeyNames("software\\classes"), std::vector<std::string>{"Magnet"});
    EXPECT_FALSE(hive.GetString("Software\\Classes\\magnet", "missing"));
}

TEST(RegistryHive, ClearKeepsTheKeyDeleteRemovesTheTree) {
    RegistryHive hive;
    hive.SetValue("A\\B", "v", Text(u"1"));
    hive.SetValue("A\\B\\C\\D", "", Text(u"2"));
    hive.SetValue("A\\Bx", "", Text(u"3"));
    // ClearKey drops the key's values and its whole subtree but leaves the key itself in place.
    hive.ClearKey("A\\B");
    EXPECT_TRUE(hive.HasKey("A\\B"));
    EXPECT_FALSE(hive.GetValue("A\\B", "v"));
    EXPECT_FALSE(hive.HasKey("A\\B\\C"));
    EXPECT_TRUE(hive.HasKey("A\\Bx")); // a sibling with a longer name stays

    EXPECT_TRUE(hive.DeleteKey("a\\bx"));
    EXPECT_FALSE(hive.HasKey("A\\Bx"));
    EXPECT_FALSE(hive.DeleteKey("A\\Bx"));
    EXPECT_TRUE(hive.HasKey("A"));
}

TEST(RegistryHive, TextFormRoundTrips) {
    RegistryHive hive;
    hive.SetValue("Software\\Classes\\HarrowmereFile\\shell\\open\\command", "",
                  Text(u"\"/opt/Tab\there/100%/x\" \"%1\""));
    hive.SetValue("Software\\Odd\tName\nLine", "Name with = and \\",
                  Text(u"Gr\u00fc\u00dfe \u2603"));
    RegistryValue number;
    number.type = 4;
    number.data = {1, 0, 0, 0};
    hive.SetValue("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                  "AppsUseLightTheme", number);
    hive.CreateKey("Empty\\Key");

    const std::string text = hive.Serialize();
    // One entry per line, whatever the names hold.
    EXPECT_EQ(text.find("Odd\tName"), std::string::npos);
    const RegistryHive parsed = RegistryHive::Parse(text);
    // Equality compares the whole tree, so the empty key, the names holding tabs and newlines, and
    // the four-byte number must all survive the round trip.
    EXPECT_TRUE(parsed == hive);
    EXPECT_EQ(parsed.GetString("software\\classes\\harrowmerefile\\shell\\open\\command", ""),
              "\"/opt/Tab\there/100%/x\" \"%1\"");
    EXPECT_TRUE(parsed.HasKey("Empty\\Key"));
    const auto read = parsed.GetValue(
        "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", "AppsUseLightTheme");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, 4u);
    EXPECT_EQ(read->data, number.data);
}

TEST(RegistryHive, DamagedTextKeepsWhatItUnderstands) {
    // Lines the parser cannot use are passed over one at a time, so the key line after them is
    // still read.
    const RegistryHive hive = RegistryHive::Parse("registry-hive 1\nK\tGood\nV\t\t1\ts:yes\n"
                                                  "garbage line\nV\torphan\nK\t\nK\tOther\n");
    EXPECT_EQ(hive.GetString("Good", ""), "yes");
    EXPECT_TRUE(hive.HasKey("Other"));
    // Empty input gives the same text as a hive that was never filled.
    EXPECT_EQ(RegistryHive::Parse("").Serialize(), RegistryHive().Serialize());
}

} // namespace
