// What a restart restores from a torrent's resume data, reduced to one number: two saves of a
// torrent with the same digest bring a later start back to the same torrent, so the second
// need not be written. Left out are what only counts or remembers: transfer totals, times,
// swarm counts and the peers last seen.
#pragma once

#include <libtorrent/add_torrent_params.hpp>

#include <cstdint>

std::uint64_t ResumeDigest(const libtorrent::add_torrent_params& params);

// What a row's resume data holds, as far as the next save needs to know: its digest and the
// transfer totals (which the digest leaves out).
struct StoredResume {
    std::uint64_t digest = 0;
    std::int64_t uploaded = 0;
    std::int64_t downloaded = 0;

    bool SameTotals(const StoredResume& other) const {
        return uploaded == other.uploaded && downloaded == other.downloaded;
    }
};
StoredResume DescribeResumeData(const libtorrent::add_torrent_params& params);
