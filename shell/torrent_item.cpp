#include "shell/torrent_item.h"

#include "shell/row_support.h"

#include "core/text.h"
#include "core/torrent_record.h"
#include "core/user_pause.h"

#include <libtorrent/torrent_flags.hpp>
#include <libtorrent/torrent_status.hpp>

namespace {

namespace lt = libtorrent;

bool IsIndeterminate(std::int32_t state) {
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
    lt::torrent_handle torrent;
    AssignHandleFrom(torrent, address);
    SetHandle(torrent);
}

rt::hstring TorrentItem::Name1() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    std::u16string name;
    Utf8ToWide(name, Current().name.c_str());
    return name;
}

rt::hstring TorrentItem::Size_X() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const Shown status = Current();
    return TorrentSizeText(status.total, status.totalDone);
}

bool TorrentItem::Update(bool onlyIfChanged) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (onlyIfChanged) {
        const lt::torrent_status status = handle_.status();
        if (shown_)
            shown_ = ShownOf(status);
        return CheckChange(status);
    }
    // Forced after a command changed the torrent (paused it, for one): a list row shows the
    // torrent as it is now.
    if (shown_)
        shown_ = ShownOf(handle_.status());
    RaiseAllChanged();
    return true;
}

bool TorrentItem::UpdateWith(const lt::torrent_status& status) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (!shown_)
        shown_.emplace();
    Take(*shown_, status); // in place: the name's storage is kept
    return CheckChange(status);
}

void TorrentItem::SetHandle(const lt::torrent_handle& torrent) {
    handle_ = torrent;
    shown_.reset();
    record_.reset();
}

void TorrentItem::SetStatus(const lt::torrent_status& status) {
    shown_ = ShownOf(status);
}

bool TorrentItem::CheckChange(const lt::torrent_status& status) {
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
    // A pause or resume by the user changes the row's colour alone: the state stays, and so do
    // the amounts of a torrent that was not transferring.
    const bool paused = IsPausedByUser(status.flags);
    if (paused != prev_paused) {
        prev_paused = paused;
        changed = true;
    }
    if (!changed)
        return false;
    RaiseAllChanged();
    return true;
}

bool TorrentItem::Indt() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return IsIndeterminate(Current().state);
}

float TorrentItem::Indv() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const Shown status = Current();
    return IsIndeterminate(status.state) ? 0.0f : status.progress * 100.0f;
}

bool TorrentItem::Sel() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const TorrentUserData* record = Record();
    return record != nullptr && record->selected;
}

void TorrentItem::Sel(bool value) {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    if (TorrentUserData* record = Record())
        record->selected = value;
}

bool TorrentItem::HasRecord() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    return Record() != nullptr;
}

bool TorrentItem::ShowsComplete() const {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const std::int32_t state =
        shown_ ? shown_->state : static_cast<std::int32_t>(handle_.status({}).state);
    return state == lt::torrent_status::finished || state == lt::torrent_status::seeding;
}

rt::com_ptr<xaml::Brush> TorrentItem::ColorX() {
    HARROWMERE_CHECK_THREAD(thread_.HasThreadAccess());
    const bool selected = Sel();
    const bool paused = shown_ ? shown_->paused : IsPausedByUser(handle_.flags());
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

void TorrentItem::Take(Shown& shown, const lt::torrent_status& status) {
    shown.name = status.name;
    shown.total = ShownTotal(status);
    shown.totalDone = status.total_done;
    shown.progress = status.progress;
    shown.state = static_cast<std::int32_t>(status.state);
    shown.paused = IsPausedByUser(status.flags);
}

TorrentItem::Shown TorrentItem::ShownOf(const lt::torrent_status& status) {
    Shown shown;
    Take(shown, status);
    return shown;
}

TorrentItem::Shown TorrentItem::Current() const {
    return shown_ ? *shown_ : ShownOf(handle_.status());
}

TorrentUserData* TorrentItem::Record() {
    // A torrent carries the record it was added with for as long as it lives, and records
    // outlive their torrents: read once, the pointer stays right.
    if (!record_)
        record_ = GetTorrentUserData(handle_);
    return *record_;
}

void TorrentItem::RaiseAllChanged() {
    rt::raise_property_changed(propertyChanged_, get_strong().as<rt::IInspectable>(), u"");
}
