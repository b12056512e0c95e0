/*
 * Makes g_session a libtorrent session built from the fixtures' loopback settings for as long as
 * the object lives, and gives tests helpers that write payloads, make torrents, add them running,
 * and wait on their state or file priorities. Payloads go under the sandbox's content folder,
 * .torrent files under torrents, and torrents added without metadata save under magnets. Add and
 * AddWithoutMetadata use g_session, so they need a live object.
 */
#include "support/loopback_session.h"

#include "core/session.h"
#include "core/ui_strings.h"
#include "fixtures/torrent/seeder.h"
#include "support/wait.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/torrent_info.hpp>

#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace lt = libtorrent;
using namespace std::chrono_literals;

namespace {
constexpr std::uint32_t kEnglish = 9;
}

LoopbackSession::LoopbackSession() {
    g_languageId = kEnglish;
    g_session = std::make_shared<lt::session>(lt::session_params(fixtures::LoopbackSettings()));
}

LoopbackSession::~LoopbackSession() {
    // This drops only this object's reference; the session ends once no other copy of the
    // shared_ptr holds it.
    g_session.reset();
}

fixtures::MadeTorrent
LoopbackSession::MakeTorrent(const std::string& name,
                             const std::vector<fixtures::PayloadFile>& files) {
    const std::filesystem::path content = fixtures::WritePayload(Sub("content"), name, files);
    return fixtures::MakeTorrent(content, Sub("torrents") / (name + ".torrent"));
}

fixtures::MadeTorrent
LoopbackSession::MakeHybridTorrent(const std::string& name,
                                   const std::vector<fixtures::PayloadFile>& files) {
    const std::filesystem::path content = fixtures::WritePayload(Sub("content"), name, files);
    return fixtures::MakeHybridTorrent(content, Sub("torrents") / (name + ".torrent"));
}

std::filesystem::path LoopbackSession::Content(const fixtures::MadeTorrent& made) const {
    // Built from Root() without creating anything, unlike Sub; it is the folder WritePayload wrote
    // for that name.
    return Root() / "content" / made.name;
}

lt::torrent_handle LoopbackSession::Add(const fixtures::MadeTorrent& made,
                                        const std::filesystem::path& savePath,
                                        TorrentUserData* record) {
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(made.torrentFile.string());
    params.save_path = savePath.string();
    // The default add flags include paused and auto_managed; clearing both starts the torrent at
    // once and keeps session queueing from pausing it.
    params.flags &= ~(lt::torrent_flags::paused | lt::torrent_flags::auto_managed);
    if (record != nullptr)
        SetTorrentUserData(params, record);
    return g_session->add_torrent(std::move(params));
}

lt::torrent_handle LoopbackSession::AddWithoutMetadata(const std::string& name,
                                                       TorrentUserData* record) {
    lt::add_torrent_params params;
    lt::sha1_hash hash;
    // The counter makes each info-hash distinct within this object: number 1 gives bytes 31, 38,
    // 45, …, number 2 gives 62, 69, …, and & 0xFF wraps larger values, so number 9 starts at 279 &
    // 0xFF = 23.
    const int number = ++magnets_;
    for (int i = 0; i < static_cast<int>(hash.size()); ++i)
        hash[i] = static_cast<std::uint8_t>((number * 31 + i * 7) & 0xFF);
    params.info_hashes = lt::info_hash_t(hash);
    params.name = name;
    params.save_path = Sub("magnets").string();
    params.flags &= ~(lt::torrent_flags::paused | lt::torrent_flags::auto_managed);
    if (record != nullptr)
        SetTorrentUserData(params, record);
    return g_session->add_torrent(std::move(params));
}

void CopyPrefix(const std::filesystem::path& source, const std::filesystem::path& target,
                std::uint64_t bytes) {
    std::filesystem::create_directories(target.parent_path());
    std::ifstream in(source, std::ios::binary);
    // The whole prefix is held in memory; a bytes value of zero writes an empty file.
    std::vector<char> data(bytes);
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // Only what was read is written, so a source shorter than bytes leaves that shorter copy in
    // place and then throws, since the read failed.
    out.write(data.data(), in.gcount());
    if (!in || !out)
        throw std::runtime_error("cannot copy a prefix of " + source.string());
}

bool WaitForState(const lt::torrent_handle& torrent, lt::torrent_status::state_t state,
                  std::int64_t totalDone) {
    return WaitUntil(
        [&] {
            const lt::torrent_status status = torrent.status();
            // A negative totalDone, the default -1, accepts any byte count; the check repeats
            // every 20 ms for up to 30 s, and false means it timed out.
            return status.state == state && (totalDone < 0 || status.total_done == totalDone);
        },
        30s, 20ms);
}

lt::file_index_t FileAt(const lt::torrent_handle& torrent, const std::string& path) {
    // torrent_file() is null until metadata is known, so a torrent added without metadata throws
    // just as for a missing path.
    const std::shared_ptr<const lt::torrent_info> info = torrent.torrent_file();
    if (info) {
        for (const lt::file_index_t index : info->files().file_range())
            if (info->files().file_path(index) == path)
                return index;
    }
    throw std::runtime_error("no file " + path + " in the torrent");
}

void SetPriority(const lt::torrent_handle& torrent, lt::file_index_t index, int priority) {
    // The int is narrowed to eight bits, so 256 would become priority 0.
    const auto wanted = lt::download_priority_t(static_cast<std::uint8_t>(priority));
    torrent.file_priority(index, wanted);
    // file_priority applies asynchronously, so the value is read back every 10 ms for up to 10 s
    // before giving up with an exception.
    if (!WaitUntil([&] { return torrent.file_priority(index) == wanted; }, 10s, 10ms))
        throw std::runtime_error("the file priority never changed");
}

} // namespace testsupport
