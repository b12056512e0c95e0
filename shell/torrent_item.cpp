#include "shell/torrent_item.h"

#include "shell/row_support.h"

#include "core/text.h"
#include "core/torrent_record.h"

#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_status.hpp>

namespace {

namespace lt = libtorrent;

bool IsIndeterminate(lt::torrent_status::state_t state) {
    return state == lt::torrent_status::checking_files ||
           state == lt::torrent_status::downloading_metadata;
}

// The torrent's size for its size text. libtorrent leaves `total` at 0 for a torrent that is a
// seed (it fills it only while pieces are still picked); the done bytes of a seed are its whole
// size, so a complete torrent shows its total instead of nothing.
std::int64_t ShownTotal(const lt::torrent_status& status) {
    return status.total == 0 && status.is_seeding ? status.total_done : status.total;
}

} // namespace

void TorrentItem::Refresh() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    RaiseAllChanged();
}

std::int64_t TorrentItem::handle() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return HandleAddress(handle_);
}

void TorrentItem::handle(std::int64_t address) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    AssignHandleFrom(handle_, address);
}

rt::hstring TorrentItem::Name1() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    std::u16string name;
    Utf8ToWide(name, handle_.status().name.c_str());
    return name;
}

rt::hstring TorrentItem::Size_X() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const lt::torrent_status status = handle_.status();
    return TorrentSizeText(ShownTotal(status), status.total_done);
}

bool TorrentItem::Update(bool onlyIfChanged) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (onlyIfChanged) {
        const lt::torrent_status status = handle_.status();
        const auto state = static_cast<std::int32_t>(status.state);
        bool changed = false;
        if (status.total != prev_total) {
            prev_total = status.total;
            changed = true;
        }
        if (status.total_done != prev_total_done) {
            prev_total_done = status.total_done;
            changed = true;
        }
        if (state != prev_state) {
            prev_state = state;
            changed = true;
        }
        if (!changed)
            return false;
    }
    RaiseAllChanged();
    return true;
}

bool TorrentItem::Indt() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return IsIndeterminate(handle_.status().state);
}

float TorrentItem::Indv() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const lt::torrent_status status = handle_.status();
    return IsIndeterminate(status.state) ? 0.0f : status.progress * 100.0f;
}

bool TorrentItem::Sel() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const TorrentUserData* record = GetTorrentUserData(handle_);
    return record != nullptr && record->selected;
}

void TorrentItem::Sel(bool value) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (TorrentUserData* record = GetTorrentUserData(handle_))
        record->selected = value;
}

rt::com_ptr<xaml::Brush> TorrentItem::ColorX() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const bool selected = Sel();
    const bool paused = (handle_.flags() & lt::torrent_flags::paused) != lt::torrent_flags_t{};
    return MakeRowBrush(TorrentRowColor(prev_state, paused, selected));
}

std::int32_t TorrentItem::ApplySelection(const rt::com_ptr<rt::IInspectable>& sender,
                                         const rt::com_ptr<xaml::RoutedEventArgs>&) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    rt::com_ptr<xaml::SelectorItem> root = SelectableRoot(RowRootElement(sender));
    root->IsSelected(Sel());
    return 0;
}

rt::event_token TorrentItem::PropertyChanged(const rt::PropertyChangedEventHandler& handler) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return propertyChanged_.add(handler);
}

void TorrentItem::PropertyChanged(rt::event_token token) noexcept {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    propertyChanged_.remove(token);
}

void TorrentItem::RaiseAllChanged() {
    rt::raise_property_changed(propertyChanged_, get_strong().as<rt::IInspectable>(), u"");
}
