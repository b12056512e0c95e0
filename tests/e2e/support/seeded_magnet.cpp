/*
 * Prepares a payload seeded on loopback and its magnet link; the constructor's steps run in this
 * order because each one needs the previous one's result.
 */
#include "e2e/support/seeded_magnet.h"

#include <utility>

namespace e2e {

SeededMagnet::SeededMagnet(const ProgramHome& home, const std::string& name,
                           std::vector<fixtures::PayloadFile> files,
                           const std::string& torrentFileName, std::uint32_t payloadSeed)
    : files_(std::move(files)) {
    const std::filesystem::path seedFolder = home.Sub("seed");
    content_ = fixtures::WritePayload(seedFolder, name, files_, payloadSeed);
    made_ = fixtures::MakeTorrent(content_, home.Sub("made") / torrentFileName);
    seeder_ = std::make_unique<fixtures::Seeder>();
    // The link carries the made torrent's name and this seeder as its peer.
    link_ = seeder_->MagnetWithPeer(seeder_->Seed(made_.torrentFile, seedFolder), made_.name);
}

} // namespace e2e
