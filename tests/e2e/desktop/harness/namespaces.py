"""Runs a desktop test in namespaces of its own.

A desktop test is an ordinary user's session: its own network (loopback only), its own lock
folder for the program's machine-wide single-instance lock, and an ordinary user id, so that
the program never takes the paths an administrator takes and two tests never meet through a
port, an X display or a lock. The test script calls `enter()` first; it re-runs the script
twice through unshare(1):

1. as root of a new user namespace with new mount and network namespaces, where it brings
   loopback up and mounts an empty lock folder and an empty X socket folder;
2. as user 1000 of a user namespace below that one, where the test itself runs.

Every process of the test (X server, message buses, the program) runs in the second stage, so
the buses see one user id on both ends of every connection.
"""

import os
import subprocess
import sys

_STAGE = "HARROWMERE_DESKTOP_STAGE"
ORDINARY_USER = 1000

# The shared lock folders that the program's machine-wide lock may choose, in its order.
_LOCK_FOLDERS = ("/run/lock", "/tmp")

_X11_SOCKETS = "/tmp/.X11-unix"


def _is_shared_sticky(path):
    try:
        info = os.lstat(path)
    except OSError:
        return False
    import stat

    return stat.S_ISDIR(info.st_mode) and bool(info.st_mode & stat.S_ISVTX) and bool(
        info.st_mode & stat.S_IWOTH
    )


def _lock_folder():
    for folder in _LOCK_FOLDERS:
        if _is_shared_sticky(folder):
            return folder
    return "/tmp"


def _reexec(prefix, stage):
    env = dict(os.environ)
    env[_STAGE] = stage
    argv = prefix + [sys.executable] + sys.argv
    os.execvpe(argv[0], argv, env)


def _private_lock_folder(paths_needed):
    folder = _lock_folder()
    if folder == "/tmp":
        # Hiding /tmp would hide whatever of the test lives there.
        for path in paths_needed:
            if os.path.realpath(path).startswith("/tmp/"):
                sys.exit(
                    "desktop tests need /run/lock (or files outside /tmp): %s lies in /tmp" % path
                )
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", folder], check=True)


def _private_x11_sockets():
    """X servers of other tests put their sockets in /tmp/.X11-unix too (display numbers stay
    unique through their lock files in /tmp): each test sees only its own."""
    os.makedirs(_X11_SOCKETS, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", _X11_SOCKETS],
                   check=True)


def enter(paths_needed=()):
    """Moves the calling script into its namespaces; returns in the last stage only."""
    stage = os.environ.get(_STAGE, "")
    if stage == "":
        _reexec(["unshare", "--user", "--map-root-user", "--mount", "--net",
                 "--propagation", "private"], "system")
    elif stage == "system":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        _private_lock_folder(paths_needed)
        _private_x11_sockets()
        _reexec(["unshare", "--user", "--map-user=%d" % ORDINARY_USER,
                 "--map-group=%d" % ORDINARY_USER], "user")
    elif stage != "user":
        sys.exit("unknown stage %r" % stage)
