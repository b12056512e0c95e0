// The compiled bindings of the window's three item templates, one object per realised row:
// template C shows a torrent row (root 23: its colour 24, name 25, progress bar 26 and size 27),
// template B a file row of the marked torrent (root 18: colour 19, texts 20 and 21), template A
// an entry of the torrent folder (root 4: colour 5, texts 6 and 7). The list feeds a row its
// item in phases (0: the colour and the progress bar, 1: the name, 2: the second text) and
// recycles it; the row's change notifications update what they name.
#pragma once

#include "markup/bindings.h"

namespace markup {

// A new bindings object of the item template whose root has this ConnectionId (4, 18 or 23),
// or null for any other id.
std::shared_ptr<XamlBindingsBase> MakeItemTemplateBindings(std::int32_t rootId);

} // namespace markup
