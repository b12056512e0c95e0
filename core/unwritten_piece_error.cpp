/*
 * Decides whether a torrent's error comes from reading back a block that a failed write never
 * stored, and clears such an error so that libtorrent's queue can start the torrent again.
 */
#include "core/unwritten_piece_error.h"

#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_status.hpp>

#include <boost/system/error_code.hpp>

#include <cerrno>

namespace lt = libtorrent;

namespace {

// The errors of reading back a block that a failed write left out of its file.
bool LeftByUnwritableFolder(const lt::error_code& error) {
    namespace errc = boost::system::errc;
    for (errc::errc_t left :
         {errc::no_such_file_or_directory, errc::read_only_file_system, errc::permission_denied,
          errc::operation_not_permitted, errc::no_space_on_device})
        if (error == left)
            return true;
    // EDQUOT is compared by value in the system category, not through the errc list above.
    return error.value() == EDQUOT && error.category() == boost::system::system_category();
}

} // namespace

bool ClearErrorOfUnwrittenPiece(const lt::torrent_handle& torrent) {
    const lt::torrent_status status = torrent.status(lt::status_flags_t{});
    // Upload mode shows that a write failed first; a torrent without an error, or with any other
    // error, is left alone.
    if (!(status.flags & lt::torrent_flags::upload_mode) || !status.errc ||
        !LeftByUnwritableFolder(status.errc))
        return false;
    torrent.clear_error();
    return true;
}
