// The compiled bindings of the window's three item templates, one object per realised row:
// template C shows a torrent row (TorrentRowRoot: its colour, name, progress bar and size),
// template B a file row of the marked torrent (FileRowRoot: colour and two texts), template A
// an entry of the torrent folder (FolderEntryRoot: colour and two texts). The list feeds a row
// its item in phases (0: the colour and the progress bar, 1: the name, 2: the second text) and
// recycles it; the row's change notifications update what they name.
#pragma once

#include "markup/bindings.h"
#include "markup/connection_ids.h"

#include <vector>

namespace markup {

// A new bindings object of the item template whose root has this connection id (the number of
// FolderEntryRoot, FileRowRoot or TorrentRowRoot), or null for any other id.
std::shared_ptr<XamlBindingsBase> MakeItemTemplateBindings(std::int32_t rootId);

// The elements a template's bindings name (its root first, then the elements it keeps, the
// targets of its bindings and its two phased texts); empty for an id that is no template root.
std::vector<ConnectionId> ConnectionIdsOfItemTemplate(ConnectionId root);

} // namespace markup
