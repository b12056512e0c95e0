/*
 * Runs the AMSI calls against the standard anti-malware test text. The fixture opens a context
 * before each test and closes it after, and Scan passes a buffer through AmsiScanBuffer and
 * returns the verdict. The tests show the text detected when whole, at the start, and followed by
 * a line end or up to 60 blanks, and not detected in the listed variants. A separate test checks
 * the argument errors and that a closed context fails.
 */
#include "amsi/amsi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace amsi;

// The standard anti-malware test string, put together at run time.
std::string TestFileText() {
    return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-" + "ANTIVIRUS-TEST-" +
           "FILE!$H+H*";
}

class AmsiTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(AmsiInitialize(u"Harrowmere", &context), 0); }
    void TearDown() override { AmsiUninitialize(context); }

    AMSI_RESULT Scan(std::string content) {
        // The result starts as AMSI_RESULT_CLEAN, so a scan call that fails, which the EXPECT
        // records, still returns a defined value.
        AMSI_RESULT result = AMSI_RESULT_CLEAN;
        EXPECT_EQ(AmsiScanBuffer(context, content.data(), static_cast<ULONG>(content.size()),
                                 u"/tmp/file", nullptr, &result),
                  0);
        return result;
    }

    HAMSICONTEXT context = nullptr;
};

TEST_F(AmsiTest, TestFileIsDetected) {
    EXPECT_EQ(Scan(TestFileText()), AMSI_RESULT_DETECTED);
    EXPECT_EQ(Scan(TestFileText() + "\r\n"), AMSI_RESULT_DETECTED);
    // Sixty trailing blanks are still detected, while the test with 61 blanks expects no
    // detection, so 60 is the largest tail accepted here.
    EXPECT_EQ(Scan(TestFileText() + std::string(60, ' ')), AMSI_RESULT_DETECTED);
    EXPECT_TRUE(AmsiResultIsMalware(Scan(TestFileText())));
}

TEST_F(AmsiTest, OtherContentIsNotDetected) {
    const std::string test = TestFileText();
    const std::string cases[] = {
        "hello world",
        test.substr(0, test.size() - 1), // cut short
        "x" + test,                      // not at the start
        test + "trailing text",          // more than white space after it
        test + std::string(61, ' '),     // longer than a test file may be
        std::string(4096, '\0'),
    };
    for (const std::string& content : cases) {
        // Each case is scanned twice, once for the exact result and once through
        // AmsiResultIsMalware, each time with a fresh copy of the text.
        EXPECT_EQ(Scan(content), AMSI_RESULT_NOT_DETECTED) << content.size();
        EXPECT_FALSE(AmsiResultIsMalware(Scan(content)));
    }
}

TEST(AmsiCalls, InvalidArgumentsFail) {
    HAMSICONTEXT context = nullptr;
    EXPECT_NE(AmsiInitialize(nullptr, &context), 0);
    EXPECT_EQ(context, nullptr);
    EXPECT_NE(AmsiInitialize(u"app", nullptr), 0);

    ASSERT_EQ(AmsiInitialize(u"app", &context), 0);
    char byte = 'a';
    AMSI_RESULT result = AMSI_RESULT_CLEAN;
    // A zero length, a null buffer and a null result pointer each fail, while a one-byte scan with
    // a null content name and session succeeds, so those two arguments may be null.
    EXPECT_NE(AmsiScanBuffer(context, &byte, 0, nullptr, nullptr, &result), 0);
    EXPECT_NE(AmsiScanBuffer(context, nullptr, 1, nullptr, nullptr, &result), 0);
    EXPECT_NE(AmsiScanBuffer(context, &byte, 1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(AmsiScanBuffer(context, &byte, 1, nullptr, nullptr, &result), 0);
    // After AmsiUninitialize, the same handle value is refused by the next scan.
    AmsiUninitialize(context);
    // A closed context scans nothing.
    EXPECT_NE(AmsiScanBuffer(context, &byte, 1, nullptr, nullptr, &result), 0);
}

} // namespace
