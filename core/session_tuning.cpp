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

    // Outgoing connections go over TCP. libtorrent tries uTP first when both are on and
    // falls back to TCP only after uTP's connect time-out (3 s), so a peer that speaks TCP
    // was always served over uTP, whose one system call per datagram made the download cost
    // 13-14 CPU seconds per GiB (over half of it in the kernel's UDP path) against 2.5 for a
    // TCP-only client, at 0.55-0.6x its rate; a TCP-only peer gave its first data after the
    // time-out. On a loaded machine an outgoing uTP connection was at times closed by the
    // peer before the handshake (end of file, broken pipe: 2 of 9 downloads, with the 4 MiB
    // receive buffer and with the kernel's default alike); libtorrent took that for no
    // failure of uTP, so it neither fell back to TCP nor tried again before its reconnect
    // time of a minute, and a download from one peer stood still meanwhile (none of 6 over TCP
    // did). Over TCP the first attempt reaches every peer that accepts TCP. Incoming uTP
    // stays on: a peer that speaks only uTP, or prefers it, connects to us over uTP when it
    // learns of us (tracker, DHT, peer exchange), and that connection keeps uTP's congestion
    // control, which yields to the user's other traffic.
    pack.set_bool(lt::settings_pack::enable_outgoing_utp, false);

    // Deliberately left at libtorrent's defaults, each measured over uTP and TCP:
    // - the send buffer: a fixed size would turn off the kernel's TCP send-buffer tuning, and
    //   a 4 MiB UDP send buffer at the seeder changed nothing.
    // - request queue (max_out_request_queue 1500), disk queue (max_queued_disk_bytes 8 MiB),
    //   send watermark (4 MiB): no difference beyond run-to-run noise on either transport.
    return pack;
}
