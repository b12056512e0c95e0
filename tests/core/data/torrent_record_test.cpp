/*
 * Checks two things. HashToHex writes a torrent's hash as 40 upper-case hex digits, using the v1
 * hash when there is one and otherwise the first 20 bytes of the v2 hash. CreateTorrentUserData
 * makes per-torrent records, SetTorrentUserData attaches them to add_torrent_params, and
 * GetTorrentUserData reads them back from any handle of that torrent. The session tests add paused
 * magnet torrents to a loopback-only session.
 */
#include "core/torrent_record.h"

#include "fixtures/torrent/seeder.h"

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/settings_pack.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>

namespace lt = libtorrent;

namespace {

// sha1_hash's char-pointer constructor copies 20 bytes, so the unsigned array is reinterpreted as
// char.
lt::sha1_hash HashOf(const std::array<unsigned char, 20>& bytes) {
    return lt::sha1_hash(reinterpret_cast<const char*>(bytes.data()));
}

// A session that talks to nobody: loopback only, every discovery service off.
lt::session QuietSession() {
    return lt::session(lt::session_params(fixtures::LoopbackSettings()));
}

// Paused and not auto-managed, so the session's queuing never starts the torrent. The hex text
// becomes the v1 hash.
lt::add_torrent_params PausedMagnet(const char* hex) {
    lt::add_torrent_params params = lt::parse_magnet_uri(std::string("magnet:?xt=urn:btih:") + hex);
    params.save_path = std::filesystem::temp_directory_path().string();
    params.flags |= lt::torrent_flags::paused;
    params.flags &= ~lt::torrent_flags::auto_managed;
    return params;
}

} // namespace

TEST(HashToHex, WritesTwoUpperCaseDigitsPerByteWithoutSeparators) {
    struct Case {
        std::array<unsigned char, 20> bytes;
        const char* text;
    } cases[] = {
        {{}, "0000000000000000000000000000000000000000"},
        {{0xAB, 0x0F, 0x00, 0xFF, 0x10, 0x01, 0x9A, 0xCD, 0xEF, 0x12,
          0x34, 0x56, 0x78, 0x90, 0xBC, 0xDE, 0xF0, 0x0A, 0xA0, 0x7E},
         "AB0F00FF10019ACDEF1234567890BCDEF00AA07E"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        const std::string text = HashToHex(HashOf(c.bytes));
        EXPECT_EQ(text.size(), 40u);
        EXPECT_EQ(text, c.text);
    }
    // An info_hash_t holding only a v1 hash gives the same text as the bare hash.
    lt::info_hash_t both(HashOf(cases[1].bytes));
    EXPECT_EQ(HashToHex(both), cases[1].text);
}

TEST(HashToHex, TorrentWithoutAV1HashIsKnownByItsV2Hash) {
    lt::sha256_hash first;
    lt::sha256_hash second;
    // first runs 1 to 32 and second counts down from 0xF0, so they differ within the first 20
    // bytes that the text shows.
    for (int i = 0; i < 32; ++i) {
        first[i] = static_cast<std::uint8_t>(i + 1);
        second[i] = static_cast<std::uint8_t>(0xF0 - i);
    }
    const std::string firstText = HashToHex(lt::info_hash_t(first));
    // The 40 digits are bytes 1 through 20 of the v2 hash; its remaining 12 bytes are dropped.
    EXPECT_EQ(firstText, "0102030405060708090A0B0C0D0E0F1011121314");
    EXPECT_NE(HashToHex(lt::info_hash_t(second)), firstText);

    // A hybrid torrent keeps its v1 text.
    std::array<unsigned char, 20> v1Bytes{};
    v1Bytes[0] = 0xAB;
    const lt::sha1_hash v1 = HashOf(v1Bytes);
    // With both hashes present, the v1 hash decides the text.
    EXPECT_EQ(HashToHex(lt::info_hash_t(v1, first)), HashToHex(v1));
}

TEST(TorrentRecord, FreshRecordCarriesItsRowIdAndNoMarks) {
    TorrentUserData* record = CreateTorrentUserData(42);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->id, 42);
    EXPECT_FALSE(record->selected);
    EXPECT_TRUE(record->files.empty());
    EXPECT_NE(CreateTorrentUserData(42), record); // every torrent gets its own
    // Reading an absent index yields a default FileSelection: index 0, unselected.
    const FileSelection entry = record->files[5];
    EXPECT_EQ(entry.index, 0);
    EXPECT_FALSE(entry.selected);
}

TEST(TorrentRecord, HandleGivesBackItsRecordAndMarksSurvive) {
    lt::session session = QuietSession();
    lt::add_torrent_params params = PausedMagnet("0123456789abcdef0123456789abcdef01234567");
    TorrentUserData* record = CreateTorrentUserData(7);
    // The record rides in params.userdata, so the handle returned by add_torrent carries it.
    SetTorrentUserData(params, record);
    lt::torrent_handle handle = session.add_torrent(params);

    EXPECT_EQ(HashToHex(handle.info_hashes()), "0123456789ABCDEF0123456789ABCDEF01234567");
    ASSERT_EQ(GetTorrentUserData(handle), record);
    GetTorrentUserData(handle)->selected = true;
    GetTorrentUserData(handle)->files[3] = FileSelection{3, true};

    // Another handle of the same torrent reads the same marks.
    lt::torrent_handle again = session.find_torrent(handle.info_hashes().v1);
    ASSERT_EQ(GetTorrentUserData(again), record);
    EXPECT_TRUE(GetTorrentUserData(again)->selected);
    EXPECT_TRUE(GetTorrentUserData(again)->files.at(3).selected);

    // The record outlives the torrent's removal.
    session.remove_torrent(handle);
    EXPECT_EQ(record->id, 7);
    EXPECT_TRUE(record->selected);
}

TEST(TorrentRecord, HandleWithoutRecordReadsAsNull) {
    // A default-constructed handle refers to no torrent.
    EXPECT_EQ(GetTorrentUserData(lt::torrent_handle()), nullptr);

    lt::session session = QuietSession();
    lt::torrent_handle bare =
        session.add_torrent(PausedMagnet("89abcdef0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(GetTorrentUserData(bare), nullptr);

    // A record of another type is not taken for ours.
    int other = 5;
    lt::add_torrent_params params = PausedMagnet("fedcba9876543210fedcba9876543210fedcba98");
    // Stores an int pointer, which GetTorrentUserData must reject as the wrong type.
    params.userdata = lt::client_data_t(&other);
    lt::torrent_handle foreign = session.add_torrent(params);
    EXPECT_EQ(GetTorrentUserData(foreign), nullptr);
}
