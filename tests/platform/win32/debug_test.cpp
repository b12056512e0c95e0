/*
 * OutputDebugStringW writes to standard error as UTF-8, one line per message, adding a newline
 * only when missing; null writes nothing.
 */
#include "win32/debug.h"

#include <gtest/gtest.h>

using namespace win32;

TEST(Debug, WritesOneLineToStandardError) {
    testing::internal::CaptureStderr();
    OutputDebugStringW(u"LockRead debug timeout!");
    OutputDebugStringW(u"caf\u00e9\n");
    OutputDebugStringW(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "LockRead debug timeout!\ncaf\xC3\xA9\n");
}
