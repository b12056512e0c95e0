"""The program's database read from outside, and the libtorrent resume data it keeps."""

import base64
import os
import sqlite3


def _connect(database):
    # Read-only, so the test never holds a write lock the program waits for.
    return sqlite3.connect("file:%s?mode=ro" % database, uri=True, timeout=10)


def torrent_rows(database):
    """Every row of TORRENTS as a dict of its columns, in ID order; [] while there is none."""
    if not os.path.exists(database):
        return []
    with _connect(database) as connection:
        connection.row_factory = sqlite3.Row
        try:
            rows = connection.execute("SELECT * FROM TORRENTS ORDER BY ID").fetchall()
        except sqlite3.OperationalError:
            return []
        return [dict(row) for row in rows]


def setting(database, name):
    """The VALUE of the SETTINGS row `name`; None when there is none."""
    if not os.path.exists(database):
        return None
    with _connect(database) as connection:
        try:
            row = connection.execute("SELECT VALUE FROM SETTINGS WHERE NAME = ?",
                                     (name,)).fetchone()
        except sqlite3.OperationalError:
            return None
        return row[0] if row else None


def resume_data(row):
    """The decoded resume data of a TORRENTS row (a dict of bencoded keys), None when it has
    none."""
    text = row.get("RD") or ""
    if not text:
        return None
    value, _ = bdecode(base64.b64decode(text), 0)
    return value


def bdecode(data, position):
    """Decodes one bencoded value at `position`: (value, the position after it). Keys and
    strings stay bytes."""
    kind = data[position:position + 1]
    if kind == b"i":
        end = data.index(b"e", position)
        return int(data[position + 1:end]), end + 1
    if kind == b"l":
        items, position = [], position + 1
        while data[position:position + 1] != b"e":
            item, position = bdecode(data, position)
            items.append(item)
        return items, position + 1
    if kind == b"d":
        entries, position = {}, position + 1
        while data[position:position + 1] != b"e":
            key, position = bdecode(data, position)
            entries[key], position = bdecode(data, position)
        return entries, position + 1
    colon = data.index(b":", position)
    length = int(data[position:colon])
    return data[colon + 1:colon + 1 + length], colon + 1 + length
