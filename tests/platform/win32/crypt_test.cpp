/*
 * Tests the Win32 base64 functions using the same call sequences the program uses to store and
 * load resume data. Encoding is checked for its line layout, its two-call sizing protocol and the
 * no-line-break flag. Decoding is checked for the whitespace and padding forms it accepts, the
 * inputs it rejects with ERROR_INVALID_DATA, buffer sizing and explicit input lengths. A seeded
 * random round trip links both directions at sizes near the group and line boundaries.
 */
#include "win32/crypt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace win32;

namespace {

// Copies the characters byte for byte, so embedded NULs in the text are kept.
std::vector<BYTE> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Encodes the way the program stores resume data: the size from the wide
// encoder, the text from the narrow one into a buffer 100 characters larger.
std::string EncodeLikeTheProgram(const std::vector<BYTE>& data) {
    DWORD length = 0;
    CryptBinaryToStringW(data.data(), static_cast<DWORD>(data.size()), CRYPT_STRING_BASE64, nullptr,
                         &length);
    // The buffer is the length from the sizing call plus 100. It is zero-filled, so the text read
    // back through data() always ends at a NUL inside the buffer.
    std::vector<char> buffer(length + 100, '\0');
    DWORD size = length + 100;
    CryptBinaryToStringA(data.data(), static_cast<DWORD>(data.size()), CRYPT_STRING_BASE64,
                         buffer.data(), &size);
    // Building the string from data() stops at the first NUL, which drops the terminator and the
    // unused headroom.
    return buffer.data();
}

// Decodes the way the program loads it: a first call for the size, a second
// into a buffer of that size.
std::optional<std::vector<BYTE>> Decode(const std::string& text) {
    // The first call, with a null output buffer, only reports the decoded size. A false return
    // means the text is not accepted as base64.
    DWORD size = 0;
    if (!CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr,
                              nullptr))
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (!CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, data.data(), &size, nullptr,
                              nullptr))
        return std::nullopt;
    // The second call writes the number of bytes actually decoded back into size, and the resize
    // trims the vector to it.
    data.resize(size);
    return data;
}

} // namespace

TEST(CryptBase64, EncodesInLinesOf64EndedByCrLf) {
    // Every three input bytes become four characters, and a short last group is padded with '='.
    // 48 bytes fill exactly one 64-character line, and a 49th byte starts a second line.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg==\r\n"},
        {"fo", "Zm8=\r\n"},
        {"foo", "Zm9v\r\n"},
        {"foobar", "Zm9vYmFy\r\n"},
        {std::string(48, 'a'), Repeat("YWFh", 16) + "\r\n"}, // exactly one full line
        {std::string(48, 'a') + "b", Repeat("YWFh", 16) + "\r\nYg==\r\n"},
        {std::string("\xFF\xFE\x00", 3), "//4A\r\n"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(EncodeLikeTheProgram(Bytes(plain)), encoded);
    }
    // 144 bytes make three full lines, each ending in CR LF, with no empty line after them.
    EXPECT_EQ(EncodeLikeTheProgram(std::vector<BYTE>(48 * 3, 'a')),
              Repeat(Repeat("YWFh", 16) + "\r\n", 3));
}

TEST(CryptBase64, LengthProtocolOfTheEncoder) {
    const auto data = Bytes("foobar");
    DWORD length = 0;
    ASSERT_TRUE(CryptBinaryToStringA(data.data(), 6, CRYPT_STRING_BASE64, nullptr, &length));
    EXPECT_EQ(length, 11u); // 8 characters, CR LF and the terminator

    // The wide buffer gets the narrow sizing length of 11. The wide call reports the 10 characters
    // it wrote and puts a terminator in the last slot, which is why the expected string has an
    // embedded NUL.
    std::u16string wide(length, u'?');
    DWORD wideLength = length;
    ASSERT_TRUE(
        CryptBinaryToStringW(data.data(), 6, CRYPT_STRING_BASE64, wide.data(), &wideLength));
    EXPECT_EQ(wideLength, 10u); // written, without the terminator
    EXPECT_EQ(wide, std::u16string(u"Zm9vYmFy\r\n\0", 11));

    // Ten characters cannot hold eight characters, CR LF and a terminator, so the call fails with
    // ERROR_MORE_DATA.
    char small[10];
    DWORD smallLength = sizeof small;
    SetLastError(0);
    EXPECT_FALSE(CryptBinaryToStringA(data.data(), 6, CRYPT_STRING_BASE64, small, &smallLength));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);

    DWORD noBreaks = 0;
    char flat[16];
    noBreaks = sizeof flat;
    // With NOCRLF the line end is left out, so eight characters plus a terminator fit in 16.
    ASSERT_TRUE(CryptBinaryToStringA(data.data(), 6, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF,
                                     flat, &noBreaks));
    EXPECT_STREQ(flat, "Zm9vYmFy");
}

TEST(CryptBase64, DecoderAcceptsLineBreaksAndRejectsOtherText) {
    // Spaces, a bare LF and CR LF are skipped wherever they appear, and missing padding is
    // accepted. Empty or whitespace-only text decodes to zero bytes.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"Zm9vYmFy\r\n", "foobar"},
        {"Zm9v\r\nYmFy\r\n", "foobar"},
        {" Zm9v YmFy\n", "foobar"},
        {"Zg==", "f"},
        {"Zg", "f"}, // padding left out
        {"Zm8=\r\n", "fo"},
        {"", ""},
        {"\r\n", ""},
    };
    for (const auto& [text, plain] : good) {
        SCOPED_TRACE(text);
        const auto decoded = Decode(text);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
    // Each of these is refused: a single leftover character, characters outside the alphabet,
    // padding followed by more data, incomplete padding, and padding alone.
    for (const std::string bad : {"Z", "Zm9v!", "Zg==Zg==", "Zg=", "====", "Zm9v*YmFy"}) {
        SCOPED_TRACE(bad);
        DWORD size = 0;
        SetLastError(0);
        EXPECT_FALSE(CryptStringToBinaryA(bad.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size,
                                          nullptr, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    }
}

TEST(CryptBase64, LengthProtocolOfTheDecoder) {
    DWORD size = 0;
    // Both start at 99, so the checks show the call overwrites them: no leading characters
    // skipped, and the format used reported back.
    DWORD skipped = 99;
    DWORD used = 99;
    ASSERT_TRUE(
        CryptStringToBinaryA("Zm9vYmFy", 0, CRYPT_STRING_BASE64, nullptr, &size, &skipped, &used));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(skipped, 0u);
    EXPECT_EQ(used, CRYPT_STRING_BASE64);

    BYTE small[4];
    size = sizeof small;
    SetLastError(0);
    EXPECT_FALSE(
        CryptStringToBinaryA("Zm9vYmFy", 0, CRYPT_STRING_BASE64, small, &size, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);

    // A length of 4 limits decoding to the first four characters, giving three bytes even though
    // the string is longer.
    BYTE part[3];
    size = sizeof part;
    ASSERT_TRUE(
        CryptStringToBinaryA("Zm9vYmFy", 4, CRYPT_STRING_BASE64, part, &size, nullptr, nullptr));
    EXPECT_EQ(size, 3u); // only the first four characters were given
    EXPECT_EQ(std::string(part, part + 3), "foo");

    BYTE wideOut[3];
    size = sizeof wideOut;
    // The wide decoder skips CR LF the same way the narrow one does.
    ASSERT_TRUE(CryptStringToBinaryW(u"Zm9v\r\n", 0, CRYPT_STRING_BASE64, wideOut, &size, nullptr,
                                     nullptr));
    EXPECT_EQ(std::string(wideOut, wideOut + 3), "foo");
}

TEST(CryptBase64, RandomDataRoundTrips) {
    std::mt19937 random(7);
    // The sizes sit on either side of the three-byte group and the 48-byte line, plus two large
    // ones, so both short and full final lines occur.
    for (std::size_t size : {1u, 2u, 3u, 47u, 48u, 49u, 1000u, 65537u}) {
        std::vector<BYTE> data(size);
        for (auto& byte : data)
            byte = static_cast<BYTE>(random());
        const std::string text = EncodeLikeTheProgram(data);
        // Every complete 66-character stretch must be 64 characters followed by CR LF. A final
        // partial line is not checked.
        for (std::size_t line = 0; line + 66 <= text.size(); line += 66)
            EXPECT_EQ(text.substr(line + 64, 2), "\r\n");
        const auto decoded = Decode(text);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, data);
    }
}
