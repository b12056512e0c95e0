"""Runs a desktop test in namespaces of its own.

A desktop test is an ordinary user's session: its own network (loopback only), its own /tmp
and lock folder (for the program's machine-wide single-instance lock), and an ordinary user id,
so that the program never takes the paths an administrator takes and two tests never meet
through a port, an X display, a file in /tmp or a lock. The test script calls `enter()` first;
it re-runs the script twice through unshare(1):

1. as root of a new user namespace with new mount and network namespaces, where it brings
   loopback up and mounts empty /run/lock and /tmp folders;
2. as user 1000 of a user namespace below that one, where the test itself runs.

Every process of the test (X server, message buses, the program) runs in the second stage, so
the buses see one user id on both ends of every connection.
"""

import os
import subprocess
import sys

_STAGE = "HARROWMERE_DESKTOP_STAGE"
ORDINARY_USER = 1000

# Shared folders a test gets empty ones of: the program's machine-wide lock lies in the first
# of /run/lock and /tmp that exists; an X server keeps its lock file, its socket and its
# compiled keymap in /tmp, named by its display number, which is then :0 in every test.
_PRIVATE_FOLDERS = ("/run/lock", "/tmp")
_X11_SOCKETS = "/tmp/.X11-unix"


def _shared_tmp_entries(paths_needed):
    """The entries of the shared /tmp that hold a needed path (a build or a checkout there)."""
    entries = set()
    for path in paths_needed:
        real = os.path.realpath(path)
        if real.startswith("/tmp/"):
            entries.add(os.path.join("/tmp", real[len("/tmp/"):].split("/")[0]))
    return sorted(entries)


def _private_folders(paths_needed):
    # Held open while the empty /tmp covers the shared one, so that they can be bound back.
    kept = [(entry, os.open(entry, os.O_PATH)) for entry in _shared_tmp_entries(paths_needed)]
    for folder in _PRIVATE_FOLDERS:
        if os.path.isdir(folder):
            subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", folder],
                           check=True)
    # The needed paths that lay in the shared /tmp come back at their own places, and nothing
    # else of it.
    for entry, descriptor in kept:
        source = "/proc/%d/fd/%d" % (os.getpid(), descriptor)
        if os.path.isdir(source):
            os.mkdir(entry)
        else:
            open(entry, "w").close()
        subprocess.run(["mount", "--no-canonicalize", "--bind", source, entry], check=True)
        os.close(descriptor)
    # The X server's socket folder, which only an administrator may make: without it the
    # server listens on its abstract socket alone, and a client that fails to reach that one
    # has nothing to fall back on.
    os.mkdir(_X11_SOCKETS)
    os.chmod(_X11_SOCKETS, 0o1777)


def _reexec(prefix, stage):
    env = dict(os.environ)
    env[_STAGE] = stage
    argv = prefix + [sys.executable] + sys.argv
    os.execvpe(argv[0], argv, env)


def enter(paths_needed=()):
    """Moves the calling script into its namespaces; returns in the last stage only."""
    stage = os.environ.get(_STAGE, "")
    if stage == "":
        _reexec(["unshare", "--user", "--map-root-user", "--mount", "--net",
                 "--propagation", "private"], "system")
    elif stage == "system":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        _private_folders(paths_needed)
        _reexec(["unshare", "--user", "--map-user=%d" % ORDINARY_USER,
                 "--map-group=%d" % ORDINARY_USER], "user")
    elif stage != "user":
        sys.exit("unknown stage %r" % stage)
