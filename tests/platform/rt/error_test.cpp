/*
 * Tests error plumbing and the string and guid value types. invoke_to_hresult turns an exception
 * into a result code and records error info for the calling thread; take_error_info consumes that
 * record and get_error_info only reads it. hresult_error keeps its code and message and formats a
 * narrow what() text. The remaining tests cover shared immutable UTF-16 hstring buffers, the raw
 * string functions, and guid parsing, printing, derivation, hashing and ordering.
 */
#include "rt/rt.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_set>

TEST(RtError, ExceptionsMapToTheirResultCodesAndMessages) {
    // Starts from an empty record so the take below sees only this call's error.
    rt::clear_error_info();
    // A standard exception maps to E_FAIL, and its what() text becomes the recorded message.
    EXPECT_EQ(rt::invoke_to_hresult([] { throw std::runtime_error("disk on fire"); }), rt::E_FAIL);
    auto info = rt::take_error_info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code, rt::E_FAIL);
    EXPECT_EQ(info->message, u"disk on fire");
    // take_error_info cleared the record, so get_error_info now finds nothing.
    EXPECT_FALSE(rt::get_error_info());

    EXPECT_EQ(rt::invoke_to_hresult([] { throw rt::hresult_error(rt::E_INVALIDARG, u"bad"); }),
              rt::E_INVALIDARG);
    info = rt::take_error_info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->message, u"bad");
    EXPECT_EQ(rt::invoke_to_hresult([] {}), rt::S_OK);
}

TEST(RtError, HresultErrorKeepsCodeMessageAndAReadableText) {
    const rt::hresult_error e(rt::CLASS_E_CLASSNOTAVAILABLE, u"Harrowmere.Nothing");
    EXPECT_EQ(e.code(), rt::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(e.message(), u"Harrowmere.Nothing");
    // what() joins the hexadecimal code, a colon and the message.
    EXPECT_STREQ(e.what(), "0x80040111: Harrowmere.Nothing");
    // When no message is given, a default text for the code is used.
    EXPECT_EQ(rt::hresult_error(rt::E_NOINTERFACE).message(), u"No such interface supported");
    EXPECT_EQ(rt::hresult_invalid_argument(u"No unloadable elements to disconnect.").message(),
              u"No unloadable elements to disconnect.");
    EXPECT_EQ(rt::invoke_to_hresult([] { throw rt::hresult_not_implemented(); }), rt::E_NOTIMPL);
    EXPECT_EQ(rt::hresult_out_of_bounds().code(), rt::E_BOUNDS);
    // check_hresult throws only for failure codes, and S_FALSE counts as success.
    EXPECT_NO_THROW(rt::check_hresult(rt::S_FALSE));
    EXPECT_THROW(rt::check_hresult(rt::E_BOUNDS), rt::hresult_error);
}

TEST(RtError, ErrorInformationBelongsToItsThread) {
    rt::clear_error_info();
    rt::originate_error(rt::E_ACCESSDENIED, u"here");
    std::optional<rt::error_info> seenElsewhere;
    // The other thread sees no record, because error info belongs to the thread that originated
    // it.
    std::thread([&] { seenElsewhere = rt::get_error_info(); }).join();
    EXPECT_FALSE(seenElsewhere);
    ASSERT_TRUE(rt::get_error_info());
    EXPECT_EQ(rt::get_error_info()->code, rt::E_ACCESSDENIED);
    // A success code is not recorded, so it returns false and leaves the earlier message in place.
    EXPECT_FALSE(rt::originate_error(rt::S_OK, u"success is no error"));
    EXPECT_EQ(rt::get_error_info()->message, u"here");
}

TEST(RtString, SharesImmutableUtf16Text) {
    rt::hstring empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.c_str()[0], u'\0');
    // An empty hstring has a null handle, yet c_str still returns an empty string.
    EXPECT_EQ(empty.get_abi(), nullptr);
    rt::hstring a = u"Grüße 🌍";
    rt::hstring b = a;
    EXPECT_EQ(a.get_abi(), b.get_abi()); // one shared buffer
    // Size counts UTF-16 units: "Grüße " is 6 units and the globe is a surrogate pair of 2, giving
    // 8.
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(rt::to_utf8(a), "Grüße 🌍");
    EXPECT_EQ(a + u"!", u"Grüße 🌍!");
    EXPECT_LT(rt::hstring(u"a"), rt::hstring(u"b"));

    rt::HSTRING raw = nullptr;
    // The length of 2 copies only the first two characters of "abc".
    rt::WindowsCreateString(u"abc", 2, &raw);
    std::uint32_t length = 0;
    EXPECT_EQ(std::u16string_view(rt::WindowsGetStringRawBuffer(raw, &length)), u"ab");
    EXPECT_EQ(length, 2u);
    // attach adopts the raw handle, and raw is not released separately afterwards.
    rt::hstring owned = rt::hstring::attach(raw);
    EXPECT_EQ(owned, u"ab");
    // An unpaired surrogate converts to a replacement sequence instead of failing.
    EXPECT_EQ(rt::to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(RtGuid, ParsesPrintsAndDerivesIdentifiers) {
    // Parsing accepts braces or none and either letter case, while to_string prints uppercase
    // without braces.
    constexpr rt::guid g{"{63A5FDC1-874E-4D22-9BC7-A0E3488AD5B2}"};
    EXPECT_EQ(g.Data1, 0x63A5FDC1u);
    EXPECT_EQ(g.Data4[7], 0xB2);
    EXPECT_EQ(rt::to_string(g), "63A5FDC1-874E-4D22-9BC7-A0E3488AD5B2");
    EXPECT_EQ(rt::guid("63a5fdc1-874e-4d22-9bc7-a0e3488ad5b2"), g);
    // guid_from_name gives the same identifier for equal names and different ones for different
    // names. Distinct generic instantiations likewise get distinct identifiers.
    EXPECT_EQ(rt::guid_from_name("x"), rt::guid_from_name("x"));
    EXPECT_FALSE(rt::guid_from_name("x") == rt::guid_from_name("y"));
    EXPECT_FALSE(rt::guid_of<rt::IDelegate<int>>() == rt::guid_of<rt::IDelegate<double>>());
    // The duplicate g collapses, leaving 2 entries; guid supports both hashing and ordering, and
    // hstring supports hashing.
    std::unordered_set<rt::guid> ids{g, rt::guid_from_name("x"), g};
    EXPECT_EQ(ids.size(), 2u);
    std::set<rt::guid> ordered{rt::guid_from_name("x"), g, rt::guid_from_name("y")};
    EXPECT_EQ(ordered.size(), 3u);
    std::unordered_set<rt::hstring> texts{u"a", rt::hstring(u"a"), u"b"};
    EXPECT_EQ(texts.size(), 2u);
}
