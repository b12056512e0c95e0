#include "core/unchecked_torrents.h"

#include <vector>

namespace lt = libtorrent;

bool IsUnchecked(lt::torrent_status::state_t state) {
    // A torrent waiting in the queue to be checked is in the checking-files state too.
    return state == lt::torrent_status::checking_resume_data ||
           state == lt::torrent_status::checking_files;
}

std::set<lt::torrent_handle> UncheckedTorrents(lt::session& session) {
    std::vector<lt::torrent_status> unchecked = session.get_torrent_status(
        [](const lt::torrent_status& status) { return IsUnchecked(status.state); }, {});
    std::set<lt::torrent_handle> handles;
    for (const lt::torrent_status& status : unchecked)
        handles.insert(status.handle);
    return handles;
}
