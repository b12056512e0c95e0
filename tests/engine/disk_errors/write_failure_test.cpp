// A torrent whose folder cannot be written (here: a read-only file system of the test's own)
// stops downloading and only seeds, with a trace line naming it and the reason; once the
// folder can be written again it downloads on by itself, and a restart does not keep it from
// downloading.
#include "core/alerts.h"
#include "core/engine.h"
#include "core/session.h"
#include "core/shared_queues.h"
#include "core/torrents.h"
#include "engine/support/engine_harness.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"

#include <gtest/gtest.h>
#include <libtorrent/address.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

namespace lt = libtorrent;
using namespace enginetest;
using namespace std::chrono_literals;

// Whether a file can be made in the folder.
bool Writable(const std::filesystem::path& folder) {
    const std::string probe = (folder / "probe").string();
    const int file = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    if (file < 0)
        return false;
    ::close(file);
    ::unlink(probe.c_str());
    return true;
}

// The torrent folder as a file system of this process's own mount namespace, which the test
// turns read-only and back (the tests run as root of a user namespace, where a folder's mode
// alone denies root nothing).
class OwnFolderMount {
  public:
    explicit OwnFolderMount(const std::filesystem::path& folder) : folder_(folder.string()) {
        if (::unshare(CLONE_NEWNS) != 0)
            error_ = std::string("unshare: ") + std::strerror(errno);
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            error_ = std::string("private mounts: ") + std::strerror(errno);
        else if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64m") != 0)
            error_ = std::string("tmpfs: ") + std::strerror(errno);
        else
            mounted_ = true;
    }
    ~OwnFolderMount() {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    const std::string& Error() const { return error_; }
    bool ReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, folder_.c_str(), nullptr, flags, "size=64m") == 0;
    }

  private:
    std::string folder_;
    std::string error_;
    bool mounted_ = false;
};

bool InUploadMode(const lt::torrent_handle& handle) {
    return (handle.flags() & lt::torrent_flags::upload_mode) != lt::torrent_flags_t{};
}

TEST(WriteFailure, ReadOnlyFolderIsTracedAndTheDownloadGoesOnOnceItIsWritable) {
    EngineEnvironment environment;
    OwnFolderMount mount(environment.TorrentDir());
    ASSERT_TRUE(mount.Error().empty()) << mount.Error();
    ASSERT_TRUE(mount.ReadOnly(true));
    ASSERT_FALSE(Writable(environment.TorrentDir())) << "the folder really is read-only";

    auto content =
        fixtures::WritePayload(environment.Sub("seed"), "unwritable", {{"a.bin", 4 * 1024 * 1024}});
    fixtures::MadeTorrent made =
        fixtures::MakeTorrent(content, environment.Path() / "unwritable.torrent");
    fixtures::Seeder seeder(512 * 1024); // slow: the download takes a few seconds
    seeder.Seed(made.torrentFile, environment.Sub("seed"));

    StartSession();
    // The test's own retry time and reconnect time, not the session's half minute and minute.
    lt::settings_pack quick;
    quick.set_int(lt::settings_pack::optimistic_disk_retry, 1);
    quick.set_int(lt::settings_pack::min_reconnect_time, 1);
    g_session->apply_settings(quick);
    g_resumeDataIntervalMs = 3600 * 1000;
    ::testing::internal::CaptureStderr();
    StartEngine(nullptr);
    AddTorrentFile(Wide(made.torrentFile.string()).c_str(), /*notifyRunning=*/false,
                   /*fromHandOver=*/false);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(made.infoHashHex).is_valid(); }));
    lt::torrent_handle handle = FindTorrent(made.infoHashHex);
    handle.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
    const bool uploadMode = PumpUntil([&] { return InUploadMode(handle); });

    // Pieces received whole before the first failed write are checked from the file they never
    // reached: that read fails too and must not stop the torrent for good.
    ASSERT_TRUE(mount.ReadOnly(false));
    // The seeder dropped the torrent while it only uploaded; once called again it may wait for
    // its next unchoke round (15 s) before it sends: on a loaded machine that and the transfer
    // take longer than a plain wait's limit.
    const bool finished = PumpUntil(
        [&] {
            // The seeder is called again once the torrent wants to download.
            if (!InUploadMode(handle) && handle.status().num_peers == 0)
                handle.connect_peer({lt::make_address("127.0.0.1"), seeder.Port()});
            return handle.status().is_finished;
        },
        std::chrono::seconds(150));
    const lt::torrent_status last = handle.status();
    const bool stopped = StopEngine();
    const std::string trace = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(uploadMode);
    EXPECT_TRUE(finished) << "downloads once the folder is writable; state " << int(last.state)
                          << ", progress " << last.progress << ", peers " << last.num_peers
                          << ", upload mode " << InUploadMode(handle);
    EXPECT_NE(trace.find("Harrowmere cannot use the files of unwritable: "), std::string::npos)
        << trace;
    EXPECT_NE(trace.find(std::strerror(EROFS)), std::string::npos) << trace;
}

// libtorrent takes a torrent out of upload mode after the session's retry time, by default
// ten minutes: the session tries writing again within half a minute.
TEST(WriteFailure, TheSessionTriesWritingAgainWithinHalfAMinute) {
    EngineEnvironment environment;
    const int retry = SessionSettings().get_int(lt::settings_pack::optimistic_disk_retry);
    EXPECT_GT(retry, 0);
    EXPECT_LE(retry, 30);
}

// libtorrent keeps upload mode in the resume data: a torrent stored while it could not write
// downloads again at the next start.
TEST(WriteFailure, TorrentStoredInUploadModeDownloadsAfterARestart) {
    EngineEnvironment environment;
    auto content = fixtures::WritePayload(environment.Sub("seed"), "stuck", {{"a.bin", 300000}});
    fixtures::MadeTorrent made =
        fixtures::MakeTorrent(content, environment.Path() / "stuck.torrent");
    lt::add_torrent_params params;
    params.ti = std::make_shared<lt::torrent_info>(made.torrentFile.string());
    params.save_path = environment.TorrentDir().string();
    params.flags |= lt::torrent_flags::upload_mode;
    ExecuteSql("INSERT INTO TORRENTS (FILE, HASH, RD) VALUES (?, ?, ?)",
               {made.torrentFile.string(), made.infoHashHex,
                ResumeDataText(lt::write_resume_data_buf(params))});

    StartSession();
    StartEngine(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindTorrent(made.infoHashHex).is_valid(); }));
    EXPECT_FALSE(InUploadMode(FindTorrent(made.infoHashHex)));
    ASSERT_TRUE(StopEngine());
}

} // namespace
