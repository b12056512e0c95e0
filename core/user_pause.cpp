#include "core/user_pause.h"

namespace lt = libtorrent;

void PauseForUser(const lt::torrent_handle& torrent) {
    // Out of the queue first: an auto-managed torrent that is paused is one the queue resumes.
    torrent.unset_flags(lt::torrent_flags::auto_managed);
    torrent.pause();
}

void ResumeForUser(const lt::torrent_handle& torrent) {
    torrent.set_flags(lt::torrent_flags::auto_managed);
    torrent.resume();
}

bool IsPausedByUser(lt::torrent_flags_t flags) {
    return (flags & lt::torrent_flags::paused) && !(flags & lt::torrent_flags::auto_managed);
}
