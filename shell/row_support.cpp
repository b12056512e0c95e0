/*
 * Helpers both row view models share: the handle as an in-process address, a presence check that
 * tolerates a released torrent, the row root and its selectable item, and a solid brush.
 */
#include "shell/row_support.h"

#include <libtorrent/error_code.hpp>

std::int64_t HandleAddress(libtorrent::torrent_handle& handle) {
    // The address of the referenced handle object itself, so it is usable only while that object
    // lives.
    return reinterpret_cast<std::intptr_t>(&handle);
}

void AssignHandleFrom(libtorrent::torrent_handle& target, std::int64_t address) {
    if (address == 0)
        rt::throw_hresult(rt::E_INVALIDARG);
    target = *reinterpret_cast<const libtorrent::torrent_handle*>(address);
}

bool InSession(const libtorrent::torrent_handle& torrent) {
    try {
        // A libtorrent system_error reads as not in the session; any other exception passes
        // through.
        return torrent.in_session();
    } catch (const libtorrent::system_error&) {
        return false;
    }
}

rt::com_ptr<xaml::IUIElement> RowRootElement(const rt::com_ptr<rt::IInspectable>& sender) {
    if (!sender)
        rt::throw_hresult(rt::E_NOINTERFACE);
    return sender.as<xaml::IUIElement>();
}

rt::com_ptr<xaml::SelectorItem> SelectableRoot(const rt::com_ptr<xaml::IUIElement>& root) {
    rt::com_ptr<xaml::SelectorItem> item =
        root.as<xaml::ISelectorItem>().try_as<xaml::SelectorItem>();
    if (!item)
        rt::throw_hresult(rt::E_NOINTERFACE);
    return item;
}

rt::com_ptr<xaml::Brush> MakeRowBrush(xaml::Color color) {
    return rt::make_self<xaml::SolidColorBrush>(color);
}
