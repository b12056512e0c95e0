// The rows belong to the UI thread, which made them: a row used from another thread (the
// engine's, say) is caught where the call enters.
#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"

#include "support/thread_check.h"

#include <gtest/gtest.h>

namespace {

using ThreadCheckDeathTest = testsupport::ThreadCheckDeathTest;

TEST_F(ThreadCheckDeathTest, ATorrentRowRefreshedFromAnotherThreadIsCaught) {
    auto row = rt::make_self<TorrentItem>();
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(row->Refresh(), "TorrentItem::Refresh");
    row->Refresh();
}

TEST_F(ThreadCheckDeathTest, AFileRowMarkedFromAnotherThreadIsCaught) {
    auto row = rt::make_self<TorrentFileItem>();
    EXPECT_CAUGHT_ON_ANOTHER_THREAD(row->Sel(true), "TorrentFileItem::Sel");
}

} // namespace
