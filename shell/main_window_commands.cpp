// The window's handlers of the torrent and file rows and of the torrent and file menus. The
// commands act on the rows as the last binding pass left them (g_torrentList, g_fileList), so
// a row that a filter hides is never touched; a torrent's mark lives in its record, a file's
// in the record's file map.
#include "shell/main_window.h"

#include "shell/filter_text.h"
#include "shell/row_support.h"
#include "shell/window_host.h"

#include "core/session.h"
#include "core/text.h"
#include "core/torrent_record.h"
#include "core/torrents.h"
#include "core/user_pause.h"

#include <libtorrent/error_code.hpp>
#include <libtorrent/torrent_status.hpp>

#include <array>
#include <string>
#include <unordered_set>

namespace {

namespace lt = libtorrent;

// The libtorrent priorities of the Priority items "Off", "Low", "Normal" and "High".
constexpr std::array<lt::download_priority_t, 4> kFilePriorities = {
    lt::dont_download, lt::low_priority, lt::default_priority, lt::top_priority};

// A copy of the torrent handle a row carries, taken through its handle property.
template <typename Row> lt::torrent_handle HandleOf(Row& row) {
    lt::torrent_handle handle;
    AssignHandleFrom(handle, row.handle());
    return handle;
}

// The torrents of the session, asked for in one call when first needed: whether the torrents of
// thousands of rows are still there is looked up here, not asked of the session's thread row by
// row (each such call waits for it).
class SessionTorrents {
  public:
    bool Has(const lt::torrent_handle& torrent) {
        if (!asked_) {
            asked_ = true;
            if (g_session)
                for (const lt::torrent_handle& present : g_session->get_torrents())
                    present_.insert(present);
        }
        return present_.contains(torrent);
    }

  private:
    std::unordered_set<lt::torrent_handle> present_;
    bool asked_ = false;
};

// Runs `action` on each row of the list that `current` holds that `pick` chooses, by index: the
// size is read once, and each row is asked of the list held at that moment, so a walk whose list
// was replaced by a shorter one (a refresh while a confirmation is open) ends at that list's end.
// A row whose torrent has left the session is skipped: the session is asked once for the whole
// walk which torrents it holds, not row by row (each such call waits for the session's thread,
// and a walk may go over thousands of rows). `pick` looks at the row before that, so it must not
// fail for a row whose torrent has gone.
template <typename List, typename Pick, typename Action>
void WalkPickedRows(const List& current, Pick pick, Action action) {
    const List first = current;
    if (!first)
        return;
    SessionTorrents session;
    const std::uint32_t count = first->Size();
    for (std::uint32_t index = 0; index < count; ++index) {
        const List list = current;
        if (!list || index >= list->Size())
            return;
        const auto row = list->GetAt(index);
        if (!row || !pick(*row))
            continue;
        const lt::torrent_handle torrent = HandleOf(*row);
        if (!session.Has(torrent))
            continue;
        // The engine thread can remove the torrent while the walk runs; a failure of a
        // torrent that left meanwhile is passed over.
        try {
            action(*row);
        } catch (...) {
            if (InSession(torrent))
                throw;
        }
    }
}

// Runs `action` on each row of the list, as WalkPickedRows does.
template <typename List, typename Action> void WalkRows(const List& current, Action action) {
    WalkPickedRows(
        current, [](const auto&) { return true; }, action);
}

// Runs `action` on each marked row of the list, as WalkPickedRows does. A mark is read from the
// torrent's record (which reads false for a torrent that has gone), so that of thousands of rows
// only the few marked ones cost a call into the session.
template <typename List, typename Action> void WalkMarkedRows(const List& current, Action action) {
    WalkPickedRows(
        current, [](auto& row) { return row.Sel(); }, action);
}

// The torrent row behind a row of g_torrentList, which holds only TorrentItem rows.
TorrentItem& ItemOf(ITorrentItem& row) {
    return *rt::get_self<TorrentItem>(rt::copy_from_abi(&row));
}

// Gives every listed torrent that has a record and whose name the filter keeps the mark
// `mark` chooses for its row; a row whose mark changes repaints. The marks and states are those
// the rows hold: no row asks the session for anything.
template <typename Mark> void MarkListedTorrents(std::u16string_view filter, Mark mark) {
    WalkPickedRows(
        g_torrentList.Get(),
        [&](ITorrentItem& row) {
            return ItemOf(row).HasRecord() && !IsFilteredOut(filter, row.Name1().str());
        },
        [&](ITorrentItem& row) {
            const bool marked = mark(ItemOf(row));
            if (marked == row.Sel())
                return;
            row.Sel(marked);
            row.Refresh();
        });
}

// Marks or unmarks every listed file whose name the filter keeps.
void MarkListedFiles(std::u16string_view filter, bool marked) {
    WalkRows(g_fileList.Get(), [&](ITorrentFileItem& row) {
        if (!IsFilteredOut(filter, row.Name1().str()))
            row.Sel(marked);
    });
}

} // namespace

void MainWindow::OnPauseSelectedClick() {
    WalkMarkedRows(g_torrentList.Get(), [](ITorrentItem& row) {
        PauseForUser(HandleOf(row)); // at once, and out of libtorrent's queue
        row.Update(/*onlyIfChanged=*/false);
    });
}

void MainWindow::OnResumeSelectedClick() {
    WalkMarkedRows(g_torrentList.Get(), [](ITorrentItem& row) {
        ResumeForUser(HandleOf(row)); // back to libtorrent's queue
        row.Update(/*onlyIfChanged=*/false);
    });
}

void MainWindow::OnViewSelectedClick() {
    WalkMarkedRows(g_torrentList.Get(), [](ITorrentItem& row) {
        const lt::torrent_status status = HandleOf(row).status(lt::torrent_handle::query_name |
                                                               lt::torrent_handle::query_save_path);
        const std::string path = status.save_path + "/" + status.name;
        std::u16string widePath;
        Utf8ToWide(widePath, path.c_str());
        RevealInExplorer(widePath.c_str());
    });
}

void MainWindow::OnDeleteSelectedClick() {
    WalkMarkedRows(g_torrentList.Get(), [](ITorrentItem& row) {
        // The row stays until the engine has removed the torrent and the window refreshes.
        RemoveTorrent(HashToHex(HandleOf(row).info_hashes()).c_str());
    });
}

void MainWindow::OnSelectCompletedClick() {
    MarkListedTorrents(torrentFilter, [](const TorrentItem& row) { return row.ShowsComplete(); });
    UpdateDetailPanel();
}

void MainWindow::OnSelectAllClick() {
    MarkListedTorrents(torrentFilter, [](const TorrentItem&) { return true; });
    UpdateDetailPanel();
}

void MainWindow::OnSelectNoneClick() {
    MarkListedTorrents(torrentFilter, [](const TorrentItem&) { return false; });
    UpdateDetailPanel();
}

void MainWindow::OnTorrentItemClick(const rt::com_ptr<rt::IInspectable>&,
                                    const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
    const rt::com_ptr<ITorrentItem> row = args->ClickedItem().as<ITorrentItem>();
    // The mark lives in the torrent's record: a torrent without one stays unmarked.
    row->Sel(!row->Sel());
    row->Refresh();
    UpdateDetailPanel();
}

void MainWindow::OnFolderItemClick(const rt::com_ptr<rt::IInspectable>&,
                                   const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
    const rt::com_ptr<ITorrentFileItem> entry = args->ClickedItem().as<ITorrentFileItem>();
    RevealInExplorer(entry->Path().c_str());
}

void MainWindow::OnFileItemClick(const rt::com_ptr<rt::IInspectable>&,
                                 const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
    const rt::com_ptr<ITorrentFileItem> row = args->ClickedItem().as<ITorrentFileItem>();
    row->Sel(!row->Sel());
    row->Refresh();
}

void MainWindow::OnSelectAllFilesClick() {
    MarkListedFiles(fileFilter, /*marked=*/true);
    RaisePropertyChanged(u"Files");
}

void MainWindow::OnSelectNoFilesClick() {
    MarkListedFiles(fileFilter, /*marked=*/false);
    RaisePropertyChanged(u"Files");
}

void MainWindow::SetFilePriority(std::int32_t mode) {
    if (mode < 0 || mode >= static_cast<std::int32_t>(kFilePriorities.size()))
        rt::throw_hresult(rt::E_INVALIDARG);
    const lt::download_priority_t priority = kFilePriorities[static_cast<std::size_t>(mode)];
    // Unmarked files keep their priority; libtorrent applies the change in its own time.
    WalkMarkedRows(g_fileList.Get(), [&](ITorrentFileItem& row) {
        HandleOf(row).file_priority(lt::file_index_t(static_cast<int>(row.idx())), priority);
    });
    RaisePropertyChanged(u"Files");
}

void MainWindow::UpdateDetailPanel() {
    std::uint32_t marked = 0;
    WalkMarkedRows(g_torrentList.Get(), [&](ITorrentItem&) { ++marked; });
    const rt::com_ptr<xaml::UIElement> panel = FindElement<xaml::UIElement>(u"SingleItemPanel");
    if (!panel)
        return;
    if (marked == 1) {
        panel->Visibility(xaml::Visibility::Visible);
        RaisePropertyChanged(u"Files");
    } else {
        panel->Visibility(xaml::Visibility::Collapsed);
    }
}
