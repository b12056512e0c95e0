"""A loopback swarm (tracker and seeder on 127.0.0.1) run by the loopback_swarm helper."""

import json
import os
import subprocess


class SeededTorrent:
    def __init__(self, fields):
        self.name = fields["name"]
        self.torrent = fields["torrent"]      # the .torrent file, announcing to the tracker
        self.content = fields["content"]      # the seeded payload folder
        self.magnet = fields["magnet"]        # a magnet link naming the seeder as peer
        self.hash = fields["hash"]            # the v1 info-hash, 40 upper-case hex digits
        self.files = [(f["path"], f["size"]) for f in fields["files"]]

    def file_order(self):
        """The paths of the files (below the torrent's folder) in the order the .torrent lists
        them, which is the order of libtorrent's file indexes."""
        from harness.store import bdecode
        with open(self.torrent, "rb") as source:
            meta, _ = bdecode(source.read(), 0)
        info = meta[b"info"]
        if b"files" not in info:
            return [info[b"name"].decode()]
        return ["/".join(part.decode() for part in entry[b"path"]) for entry in info[b"files"]]

    @property
    def size(self):
        return sum(size for _, size in self.files)

    def same_copy(self, folder):
        """True when `folder` holds a complete copy of the payload (in its top folder)."""
        for path, size in self.files:
            if not same_file(os.path.join(self.content, path),
                             os.path.join(folder, self.name, path)):
                return False
        return True


def same_file(a, b):
    try:
        if os.path.getsize(a) != os.path.getsize(b):
            return False
        with open(a, "rb") as left, open(b, "rb") as right:
            while True:
                chunk = left.read(1 << 20)
                if chunk != right.read(1 << 20):
                    return False
                if not chunk:
                    return True
    except OSError:
        return False


class Swarm:
    """`torrents` maps a torrent name to its files: [(relative path, bytes), ...]. The torrents
    named in `hybrid` are hybrid (v1 and v2) torrents, libtorrent's default kind, which pads
    its files to piece boundaries; the others are v1 only."""

    def __init__(self, executable, folder, torrents, log_path, hybrid=()):
        specs = ["%s%s=%s" % ("hybrid:" if name in hybrid else "", name,
                              ",".join("%s:%d" % (path, size) for path, size in files))
                 for name, files in torrents.items()]
        os.makedirs(folder, exist_ok=True)
        self._log = open(log_path, "wb")
        self._process = subprocess.Popen([executable, folder] + specs, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=self._log)
        self.torrents = {}
        while True:
            line = self._process.stdout.readline()
            if not line:
                raise RuntimeError("the loopback swarm ended before it was ready; see "
                                   + log_path)
            line = line.decode().strip()
            if line == "ready":
                break
            torrent = SeededTorrent(json.loads(line))
            self.torrents[torrent.name] = torrent

    def __getitem__(self, name):
        return self.torrents[name]

    def limit_upload(self, bytes_per_second):
        """Sets the seeder's upload rate (0: unlimited)."""
        self._command("limit %d" % bytes_per_second)

    def peers(self):
        """The number of peers the seeder is connected to now."""
        answer = self._command("peers", expect="peers ")
        return int(answer.split()[1])

    def _command(self, text, expect="ok"):
        self._process.stdin.write((text + "\n").encode())
        self._process.stdin.flush()
        answer = self._process.stdout.readline().decode().strip()
        if not answer.startswith(expect):
            raise RuntimeError("the loopback swarm answered %r to %r" % (answer, text))
        return answer

    def stop(self):
        if self._process.poll() is None:
            try:
                self._process.stdin.write(b"quit\n")
                self._process.stdin.close()
            except OSError:
                pass
            try:
                self._process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._log.close()
