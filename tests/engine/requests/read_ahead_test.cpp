// The .torrent files of the command line, read on threads of their own while the window is
// made: the start's adds take what was read, every file is stored and added as it would be
// without the read ahead, and the read ahead serves that one start only.
#include "core/core_start.h"
#include "core/read_ahead.h"
#include "core/session.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/torrent_maker.h"
#include "win32/process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace enginetest;

fixtures::MadeTorrent Make(const EngineEnvironment& environment, int number) {
    const std::string name = "ahead-" + std::to_string(number);
    auto content = fixtures::WritePayload(environment.Sub("src"), name, {{"f.bin", 20000}},
                                          static_cast<std::uint32_t>(number + 1));
    return fixtures::MakeTorrent(content, environment.Path() / (name + ".torrent"));
}

TEST(ReadAhead, WhatWasReadIsTakenAndOtherPathsAreReadThen) {
    EngineEnvironment environment;
    const fixtures::MadeTorrent first = Make(environment, 1);
    const fixtures::MadeTorrent second = Make(environment, 2);
    const fixtures::MadeTorrent notAhead = Make(environment, 3);
    const std::string missing = (environment.Path() / "missing.torrent").string();
    ReadTorrentFilesAhead({first.torrentFile.string(), missing, second.torrentFile.string()});

    // In another order, one path twice, one path the read ahead did not cover.
    const std::vector<ReadTorrent> read = ReadTorrentFilesUsingReadAhead(
        {second.torrentFile.string(), notAhead.torrentFile.string(), missing,
         first.torrentFile.string(), second.torrentFile.string()});
    ASSERT_EQ(read.size(), 5u);
    const std::string hashes[] = {second.infoHashHex, notAhead.infoHashHex, "", first.infoHashHex,
                                  second.infoHashHex};
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (hashes[i].empty()) {
            EXPECT_FALSE(read[i].torrent) << i;
            EXPECT_FALSE(read[i].error.empty()) << i;
        } else {
            ASSERT_TRUE(read[i].torrent) << i;
            EXPECT_EQ(HashToHex(read[i].torrent->info_hashes()), hashes[i]) << i;
        }
    }

    // Served once: a later read finds the file as it is now.
    std::filesystem::remove(first.torrentFile);
    const std::vector<ReadTorrent> again =
        ReadTorrentFilesUsingReadAhead({first.torrentFile.string()});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FALSE(again[0].torrent);
}

TEST(ReadAhead, TheCommandLinesFilesAreStoredAndAddedInOrder) {
    EngineEnvironment environment;
    StartSession();
    std::vector<fixtures::MadeTorrent> made;
    std::vector<std::string> arguments{"harrowmere"};
    for (int i = 0; i < 20; ++i) {
        made.push_back(Make(environment, i));
        arguments.push_back(made.back().torrentFile.string());
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    win32::SetProcessArguments(static_cast<int>(argv.size()), argv.data());

    ReadCommandLineFilesAhead();
    // As the core start then adds them.
    std::vector<std::u16string> paths;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        paths.push_back(Wide(arguments[i]));
    AddTorrentFiles(paths, /*notifyRunning=*/false);
    const std::vector<Row> rows = TorrentRows();
    ASSERT_EQ(rows.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(rows[i].at("FILE"), made[i].torrentFile.string()) << i;

    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return EveryTorrentStored(made); }));
    EXPECT_EQ(HandleCount(), made.size());
}

} // namespace
