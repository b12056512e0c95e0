// The digest of resume data: what a restart restores changes it; what only counts or
// remembers (transfer totals, times, swarm counts, peers) does not.
#include "core/resume_digest.h"

#include <gtest/gtest.h>
#include <libtorrent/address.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace lt = libtorrent;

// Baseline resume data for a partly downloaded torrent: 13 pieces with only piece 2 held, two
// files at default priority and one tracker in tier 0. Each case starts from a fresh copy, so
// changes never pile up.
lt::add_torrent_params Partial() {
    lt::add_torrent_params params;
    // The 20-character literal fills the 20-byte v1 hash.
    params.info_hashes.v1 = lt::sha1_hash("0123456789abcdefghij");
    params.name = "partial";
    params.save_path = "/downloads";
    params.flags = lt::torrent_flags::auto_managed;
    params.have_pieces.resize(13, false);
    params.have_pieces.set_bit(lt::piece_index_t(2));
    params.file_priorities = {lt::default_priority, lt::default_priority};
    params.trackers = {"http://127.0.0.1:1/announce"};
    params.tracker_tiers = {0};
    return params;
}

// Pairs a label with a mutation. The label is streamed into the failure message, so a failing case
// names itself.
struct Change {
    const char* what;
    std::function<void(lt::add_torrent_params&)> apply;
};

TEST(ResumeDigest, WhatARestartRestoresChangesIt) {
    // Each field here survives a restart, so changing it alone must move the digest. The
    // piece-priority case assigns 13 entries to match the 13 pieces.
    const std::vector<Change> changes = {
        {"a piece more", [](auto& p) { p.have_pieces.set_bit(lt::piece_index_t(12)); }},
        {"a block of an unfinished piece",
         [](auto& p) { p.unfinished_pieces[lt::piece_index_t(3)].resize(4, true); }},
        {"paused", [](auto& p) { p.flags |= lt::torrent_flags::paused; }},
        {"a file priority", [](auto& p) { p.file_priorities[1] = lt::top_priority; }},
        {"a piece priority", [](auto& p) { p.piece_priorities.assign(13, lt::low_priority); }},
        {"the save path", [](auto& p) { p.save_path = "/elsewhere"; }},
        {"a tracker", [](auto& p) { p.trackers.push_back("http://127.0.0.1:2/announce"); }},
        {"a web seed", [](auto& p) { p.url_seeds.push_back("http://127.0.0.1:3/"); }},
        {"a renamed file", [](auto& p) { p.renamed_files[lt::file_index_t(0)] = "other"; }},
        {"the name", [](auto& p) { p.name = "renamed"; }},
        {"a rate limit", [](auto& p) { p.upload_limit = 1000; }},
    };
    const std::uint64_t before = ResumeDigest(Partial());
    for (const Change& change : changes) {
        // A fresh baseline for each case tests each change alone, not their sum.
        lt::add_torrent_params changed = Partial();
        change.apply(changed);
        EXPECT_NE(ResumeDigest(changed), before) << change.what;
    }
}

TEST(ResumeDigest, CountsTimesAndPeersLeaveItAsItIs) {
    // Each change here touches only a tally, a timestamp, a swarm report, the peer list or the
    // need_save_resume flag. The digest must ignore all of these, so it has to equal the baseline.
    const std::vector<Change> changes = {
        {"uploaded", [](auto& p) { p.total_uploaded = 1 << 30; }},
        {"downloaded", [](auto& p) { p.total_downloaded = 1 << 20; }},
        {"times",
         [](auto& p) {
             p.active_time = 100;
             p.seeding_time = 50;
             p.finished_time = 60;
             p.last_upload = 1700000000;
             p.last_download = 1700000000;
             p.last_seen_complete = 1700000000;
         }},
        {"swarm counts",
         [](auto& p) {
             p.num_complete = 4;
             p.num_incomplete = 7;
             p.num_downloaded = 9;
         }},
        {"peers",
         [](auto& p) { p.peers.emplace_back(lt::make_address("127.0.0.1"), std::uint16_t{6881}); }},
        {"a flag that only steers the add",
         [](auto& p) { p.flags |= lt::torrent_flags::need_save_resume; }},
    };
    const std::uint64_t before = ResumeDigest(Partial());
    for (const Change& change : changes) {
        lt::add_torrent_params changed = Partial();
        change.apply(changed);
        EXPECT_EQ(ResumeDigest(changed), before) << change.what;
    }
}

// Resume data read back from its stored form gives the digest of what was written: a torrent
// restored from its row and saved again unchanged is not written again.
TEST(ResumeDigest, StoredAndReadBackIsTheSame) {
    // Partial data in the form that gets written to storage. Piece 5 has 16 blocks with block 3
    // done, and the upload total is nonzero: the digest ignores it, but the stored description
    // must keep it.
    lt::add_torrent_params params = Partial();
    params.unfinished_pieces[lt::piece_index_t(5)].resize(16, false);
    params.unfinished_pieces[lt::piece_index_t(5)].set_bit(3);
    params.total_uploaded = 12345;
    // write_resume_data_buf encodes to bencoded bytes and read_resume_data parses them back, the
    // way a stored row is reloaded.
    lt::add_torrent_params read = lt::read_resume_data(lt::write_resume_data_buf(params));
    EXPECT_EQ(ResumeDigest(read), ResumeDigest(params));
    // DescribeResumeData pulls the totals out of the read-back data. They must match both the
    // written value and a description of the original.
    StoredResume described = DescribeResumeData(read);
    EXPECT_EQ(described.uploaded, 12345);
    EXPECT_TRUE(described.SameTotals(DescribeResumeData(params)));
}

} // namespace
