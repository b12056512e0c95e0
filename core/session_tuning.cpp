#include "core/session_tuning.h"

namespace lt = libtorrent;

lt::settings_pack SessionTuning() {
    lt::settings_pack pack;

    // Receive buffer of the peer sockets, above all of the one UDP socket that carries every
    // uTP connection (and the DHT). With the kernel's default of 208 KiB a fast uTP peer
    // overflows it: on loopback thousands of datagrams were dropped per download and uTP
    // crawled at 8-18 MiB/s; with 4 MiB none were dropped and uTP ran at 130-180 MiB/s.
    // TCP downloads measured the same either way. The kernel grants at most
    // net.core.rmem_max (the host's value, also inside a private network namespace), doubled
    // for its own bookkeeping; below 4 MiB the buffer is that maximum, still twice the
    // default (uTP then ran at about 80 MiB/s).
    pack.set_int(lt::settings_pack::recv_socket_buffer_size, 4 << 20);

    // Room for the alerts queued between two of the engine's cycles by tens of thousands of
    // torrents. The start-up load adds every stored torrent before the engine pops an alert,
    // and each addition is an alert the engine needs (it records the handle and the
    // info-hash); the resume-data timer asks every torrent at once. With libtorrent's limit of
    // 2,000 (add and resume-data alerts may take the queue to 6,000) a session given 7,000
    // torrents kept the add alerts of only 3,666, and of a store of 3,000 torrents with resume
    // data some never reached the engine's list (nor the window). Only waiting alerts take
    // memory.
    pack.set_int(lt::settings_pack::alert_queue_size, 100000);

    // A torrent that cannot write its files (its folder is full or read-only) goes into upload
    // mode: it stops downloading and only seeds. libtorrent takes an auto-managed torrent out
    // of it again after this many seconds to try writing once more (by default ten minutes):
    // when space or write access has come back, the download goes on within half a minute;
    // when not, the next write fails and it goes back to upload mode.
    pack.set_int(lt::settings_pack::optimistic_disk_retry, 30);

    // Deliberately left at libtorrent's defaults, each measured over uTP and TCP:
    // - the transport of outgoing connections: libtorrent tries uTP first and falls back to
    //   TCP when a peer does not answer over uTP, never the other way round. Outgoing TCP
    //   alone ran 2-2.5x faster on loopback (300-440 MiB/s, where uTP's per-datagram cost
    //   stops it), but would never reach a peer that accepts only uTP; uTP also yields to the
    //   user's other traffic. uTP's 130-180 MiB/s is above a gigabit link's 119 MiB/s.
    // - the send buffer: a fixed size would turn off the kernel's TCP send-buffer tuning, and
    //   a 4 MiB UDP send buffer at the seeder changed nothing.
    // - request queue (max_out_request_queue 1500), disk queue (max_queued_disk_bytes 8 MiB),
    //   send watermark (4 MiB): no difference beyond run-to-run noise on either transport.
    return pack;
}
