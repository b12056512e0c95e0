// What the two row view models share: the in-process address form of their torrent handle,
// the row root whose selection state ApplySelection sets, and the brush of a row colour.
#pragma once

#include "xaml/selectors.h"
#include "xaml/shapes.h"

#include <libtorrent/torrent_handle.hpp>

#include <cstdint>

// The address of a row's own handle, as the Int64 its `handle` property carries.
std::int64_t HandleAddress(libtorrent::torrent_handle& handle);

// Copies the torrent handle found at `address` into `target`. The address must be that of a
// live torrent_handle of this process; 0 fails with E_INVALIDARG and leaves `target` as it was.
void AssignHandleFrom(libtorrent::torrent_handle& target, std::int64_t address);

// Whether the torrent is still in the session: false from its removal on, also while
// libtorrent still keeps it (its handle still answers), and for a handle whose torrent
// libtorrent has let go (which answers with an error).
bool InSession(const libtorrent::torrent_handle& torrent);

// Runs `use` while the torrent is in the session and tells whether it ran. A torrent that has
// left the session is not used: its rows stay listed until the lists are rebuilt after the
// removal, and libtorrent may let it go at any moment meanwhile, after which its handle throws.
// A failure of `use` is passed on only while the torrent is still in the session.
template <typename Use> bool UseWhileInSession(const libtorrent::torrent_handle& torrent, Use use) {
    if (!InSession(torrent))
        return false;
    try {
        use();
        return true;
    } catch (...) {
        if (InSession(torrent))
            throw;
        return false;
    }
}

// The sender of a row root's Loaded event as an element; fails with E_NOINTERFACE when it is
// none.
rt::com_ptr<xaml::IUIElement> RowRootElement(const rt::com_ptr<rt::IInspectable>& sender);

// The selectable list item behind a row root; fails with E_NOINTERFACE when the root is none.
rt::com_ptr<xaml::SelectorItem> SelectableRoot(const rt::com_ptr<xaml::IUIElement>& root);

// A new brush of one colour.
rt::com_ptr<xaml::Brush> MakeRowBrush(xaml::Color color);
