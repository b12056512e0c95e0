#include "core/requests.h"

#include "core/adds_in_flight.h"
#include "core/alerts.h"
#include "core/database.h"
#include "core/drop_trace.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/torrent_file.h"
#include "core/torrent_record.h"
#include "core/user_pause.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/torrent_info.hpp>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

namespace lt = libtorrent;

// TORRENTDIR, or the default torrent folder when it reads empty (it could not be read).
std::string NewTorrentFolder() {
    StringPair folder = ReadSetting(SETTING_TORRENTDIR);
    if (folder.w.empty())
        folder.w = DefaultTorrentFolder();
    if (folder.w.empty())
        throw std::runtime_error("no torrent folder");
    return ToUtf8(folder);
}

// What a request asks, for the trace of one that is dropped.
std::string Describe(const TREQUEST& request) {
    StringPair target = request.target;
    switch (request.kind) {
    case TREQ_ADD_MAGNET:
        return "the request to add the magnet link " + ToUtf8(target);
    case TREQ_ADD_FILE:
        return "the request to add the .torrent file " + ToUtf8(target);
    case TREQ_PAUSE:
        return "the request to pause " + request.hash;
    case TREQ_RESUME:
        return "the request to resume " + request.hash;
    case TREQ_REMOVE:
        return "the request to remove " + request.hash;
    case TREQ_REMOVE_WITH_FILES:
        return "the request to remove with its files " + request.hash;
    default:
        return "a request of unknown kind " + std::to_string(request.kind);
    }
}

// The torrent folder of the adds of one pass over the queue: read once, at the first add that
// needs it, rather than once for each of thousands of adds. A pass that could not read it
// tries again at its next add.
class PassFolder {
  public:
    const std::string& Get() {
        if (!folder_)
            folder_ = NewTorrentFolder();
        return *folder_;
    }

  private:
    std::optional<std::string> folder_;
};

constexpr std::string_view kNoSuchTorrent = "no torrent of the session has this info-hash";

bool Matches(const lt::torrent_handle& handle, const std::string& hash) {
    return HashToHex(handle.info_hashes()) == hash;
}

void AddMagnetNow(lt::session& session, TREQUEST& request, PassFolder& folder) {
    lt::add_torrent_params params = ParseMagnetLink(ToUtf8(request.target));
    params.save_path = folder.Get();
    PrepareAdd(params, request.rowId);
    AddTorrentAsync(session, std::move(params));
}

void AddFileNow(lt::session& session, TREQUEST& request, PassFolder& folder) {
    lt::add_torrent_params params;
    params.ti =
        request.torrent ? std::move(request.torrent) : LoadTorrentFile(ToUtf8(request.target));
    params.save_path = folder.Get();
    PrepareAdd(params, request.rowId);
    AddTorrentAsync(session, std::move(params));
}

void PauseOrResume(lt::session& session, const TREQUEST& request) {
    bool matched = false;
    for (const lt::torrent_handle& handle : session.get_torrents()) {
        if (!Matches(handle, request.hash))
            continue;
        matched = true;
        if (request.kind == TREQ_PAUSE)
            PauseForUser(handle);
        else
            ResumeForUser(handle);
    }
    if (!matched)
        TraceDropped(Describe(request), kNoSuchTorrent);
}

void Remove(lt::session& session, const TREQUEST& request,
            std::vector<std::u16string>* pendingDeletes) {
    for (const lt::torrent_handle& handle : session.get_torrents()) {
        if (!Matches(handle, request.hash))
            continue;
        if (request.kind == TREQ_REMOVE_WITH_FILES) {
            // Every file of the torrent, as a full path below the folder the torrent lies in
            // (which an earlier choice of torrent folder may have named).
            std::vector<std::u16string> paths;
            if (std::shared_ptr<const lt::torrent_info> info = handle.torrent_file()) {
                std::u16string folder;
                Utf8ToWide(folder,
                           handle.status(lt::torrent_handle::query_save_path).save_path.c_str());
                const lt::file_storage& files = info->files();
                for (lt::file_index_t index : files.file_range()) {
                    std::u16string entry;
                    Utf8ToWide(entry, files.file_path(index).c_str());
                    paths.push_back(folder + u"/" + entry);
                }
            }
            *pendingDeletes = std::move(paths);
        } else {
            g_removalPending = true;
        }
        session.remove_torrent(handle);
        return;
    }
    TraceDropped(Describe(request), kNoSuchTorrent);
}

void Execute(lt::session& session, TREQUEST& request, std::vector<std::u16string>* pendingDeletes,
             PassFolder& folder) {
    switch (request.kind) {
    case TREQ_ADD_MAGNET:
        AddMagnetNow(session, request, folder);
        break;
    case TREQ_PAUSE:
    case TREQ_RESUME:
        PauseOrResume(session, request);
        break;
    case TREQ_REMOVE:
    case TREQ_REMOVE_WITH_FILES:
        Remove(session, request, pendingDeletes);
        break;
    case TREQ_ADD_FILE:
        AddFileNow(session, request, folder);
        break;
    default:
        TraceDropped(Describe(request), "no such kind");
        break;
    }
}

} // namespace

lt::add_torrent_params ParseMagnetLink(const std::string& link) {
    lt::add_torrent_params params = lt::parse_magnet_uri(link);
    if (!params.info_hashes.has_v1() && !params.info_hashes.has_v2())
        throw std::invalid_argument("magnet link without an info-hash");
    return params;
}

void PrepareAdd(lt::add_torrent_params& params, std::int64_t rowId) {
    if (params.save_path.empty())
        params.save_path = NewTorrentFolder();
    // A torrent the session holds already is not added again: libtorrent would hand back the
    // one it holds, which would then be listed twice and give its info-hash to a second row.
    params.flags |= lt::torrent_flags::duplicate_is_error;
    SetTorrentUserData(params, CreateTorrentUserData(rowId));
}

void QueueRemoveRequest(std::queue<TREQUEST>& queue, const std::string& hash) {
    TREQUEST request;
    request.kind = TREQ_REMOVE;
    request.hash = hash;
    ChangeSetting(SETTING_HASHTODELETE, "");
    queue.push(std::move(request));
}

void QueueAddFileRequest(std::queue<TREQUEST>& queue, const std::u16string& path,
                         std::int64_t rowId, std::shared_ptr<lt::torrent_info> torrent) {
    TREQUEST request;
    request.kind = TREQ_ADD_FILE;
    request.target.w = path;
    request.rowId = rowId;
    request.torrent = std::move(torrent);
    queue.push(std::move(request));
}

void RunRequests(std::queue<TREQUEST>& queue, bool* requestRan,
                 const std::shared_ptr<lt::session>& session,
                 std::vector<std::u16string>* pendingDeletes) {
    PassFolder folder;
    while (!queue.empty()) {
        *requestRan = true;
        TREQUEST& request = queue.front();
        if (!session) {
            TraceDropped(Describe(request), "there is no session");
        } else {
            try {
                Execute(*session, request, pendingDeletes, folder);
            } catch (const std::exception& error) {
                // A source that cannot be loaded or a link that cannot be parsed: dropped.
                TraceDropped(Describe(request), error.what());
            }
        }
        queue.pop();
    }
}
