// A statement and the engine's alert state belong to the thread that made them: a use from
// another thread is caught where the call enters.
#include "core/alerts.h"
#include "core/database.h"

#include "support/thread_check.h"

#include <gtest/gtest.h>

namespace {

using ThreadCheckDeathTest = testsupport::ThreadCheckDeathTest;

TEST_F(ThreadCheckDeathTest, AStatementSteppedFromAnotherThreadIsCaught) {
    sqlite::sqlite connection(":memory:");
    Statement select(connection, "SELECT 1");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(select.Step(), "Statement::Step");
    EXPECT_EQ(select.Step(), SQLITE_ROW);
}

TEST_F(ThreadCheckDeathTest, AStatementBoundFromAnotherThreadIsCaught) {
    sqlite::sqlite connection(":memory:");
    Statement select(connection, "SELECT ?");
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(select.BindText(1, "x"), "Statement::BindText");
}

TEST_F(ThreadCheckDeathTest, TheEngineStateUsedFromAnotherThreadIsCaught) {
    AlertContext context;
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(
        RequestResumeData(libtorrent::torrent_handle(), context, /*onlyIfChanged=*/false),
        "RequestResumeData");
}

} // namespace
