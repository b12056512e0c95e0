// The window's handlers of the torrent and file rows and of the torrent and file menus.
#include "shell/main_window.h"

void MainWindow::OnPauseSelectedClick() {}

void MainWindow::OnResumeSelectedClick() {}

void MainWindow::OnViewSelectedClick() {}

void MainWindow::OnDeleteSelectedClick() {}

void MainWindow::OnSelectCompletedClick() {}

void MainWindow::OnSelectAllClick() {}

void MainWindow::OnSelectNoneClick() {}

void MainWindow::OnTorrentItemClick(const rt::com_ptr<rt::IInspectable>&,
                                    const rt::com_ptr<xaml::ItemClickEventArgs>& args) {
    const rt::com_ptr<ITorrentItem> row = args->ClickedItem().as<ITorrentItem>();
    // The mark lives in the torrent's record: a torrent without one stays unmarked.
    row->Sel(!row->Sel());
    row->Refresh();
    UpdateDetailPanel();
}

void MainWindow::OnFolderItemClick(const rt::com_ptr<rt::IInspectable>&,
                                   const rt::com_ptr<xaml::ItemClickEventArgs>&) {}

void MainWindow::OnFileItemClick(const rt::com_ptr<rt::IInspectable>&,
                                 const rt::com_ptr<xaml::ItemClickEventArgs>&) {}

void MainWindow::OnSelectAllFilesClick() {}

void MainWindow::OnSelectNoFilesClick() {}

void MainWindow::SetFilePriority(std::int32_t) {}

void MainWindow::UpdateDetailPanel() {
    std::uint32_t marked = 0;
    if (g_torrentList)
        for (const rt::com_ptr<ITorrentItem>& row : g_torrentList)
            if (row->Sel())
                ++marked;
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
