// A payload seeded on loopback and the magnet link that leads the program to it: the payload
// written below home's "seed" folder, its .torrent below home's "made" folder, a seeder serving
// it, and a link that names the seeder as peer.
#pragma once

#include "e2e/support/program_home.h"
#include "fixtures/torrent/payload.h"
#include "fixtures/torrent/seeder.h"
#include "fixtures/torrent/torrent_maker.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class SeededMagnet {
  public:
    // Writes the payload `name` of `files` (its bytes made from `payloadSeed`), makes
    // `torrentFileName` of it and seeds it; returns once it is seeding.
    SeededMagnet(const ProgramHome& home, const std::string& name,
                 std::vector<fixtures::PayloadFile> files, const std::string& torrentFileName,
                 std::uint32_t payloadSeed = 1);

    // Ends the seeding: from then on the link's peer is gone.
    void StopSeeding() { seeder_.reset(); }

    const std::vector<fixtures::PayloadFile>& Files() const { return files_; }
    // The seeded payload's top folder or single file.
    const std::filesystem::path& Content() const { return content_; }
    const fixtures::MadeTorrent& Made() const { return made_; }
    // The magnet link with the torrent's name and the seeder as peer.
    const std::string& Link() const { return link_; }

  private:
    std::vector<fixtures::PayloadFile> files_;
    std::filesystem::path content_;
    fixtures::MadeTorrent made_;
    std::unique_ptr<fixtures::Seeder> seeder_;
    std::string link_;
};

} // namespace e2e
