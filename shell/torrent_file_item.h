// TorrentFileItem ("Harrowmere.TorrentFileItem"): the view model of one row of two lists. A
// row with an empty Path is a file of the selected torrent (its handle and file index); a row
// with a Path is an entry of the torrent folder, shown from the file system. Every shown value
// is computed when it is read; the file's mark lives in the torrent's TorrentUserData record.
// FolderSize, the size of a folder entry that is a folder, comes with it.
#pragma once

#include "shell/row_display.h"

#include "core/torrent_record.h"

#include "rt/rt.h"
#include "win32/owner_thread.h"
#include "xaml/input.h"
#include "xaml/shapes.h"

#include <libtorrent/file_storage.hpp>
#include <libtorrent/torrent_handle.hpp>

#include <cstdint>
#include <string>

struct ITorrentFileItem : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.ITorrentFileItem";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.ITorrentFileItem");

    // Raises PropertyChanged with the empty name.
    virtual void Refresh() = 0;
    // The full path of a folder entry; empty for a file row.
    virtual rt::hstring Path() = 0;
    virtual void Path(const rt::hstring& value) = 0;
    // The address of the row's own handle / copies the handle found at an address.
    virtual std::int64_t handle() = 0;
    virtual void handle(std::int64_t address) = 0;
    // The file's index in the torrent.
    virtual std::int64_t idx() = 0;
    virtual void idx(std::int64_t value) = 0;
    // The file's done bytes as the last Name2 of a file row with metadata saw them.
    virtual std::int64_t prev_download() = 0;
    virtual void prev_download(std::int64_t value) = 0;
    // A folder entry: its name (after the last "/"). A file row: its path inside the torrent,
    // or UI text 9 without metadata or with an index past the files.
    virtual rt::hstring Name1() = 0;
    // A folder entry: its size (empty when it cannot be read). A file row with metadata:
    // "<done>/<size> <priority word> " (and prev_download := done); else empty.
    virtual rt::hstring Name2() = 0;
    // false: raises PropertyChanged with the empty name; true: nothing.
    virtual void Update(bool onlyIfChanged) = 0;
    // The mark of the record's file entry of idx; false without one. The put stores into that
    // entry and creates none. Raises nothing.
    virtual bool Sel() = 0;
    virtual void Sel(bool value) = 0;
    // A new brush of the row colour (FolderEntryColor or FileRowColor).
    virtual rt::com_ptr<xaml::Brush> ColorX() = 0;
    // The file row root's Loaded handler: sets the root's selection state from the file entry
    // of idx; without one the root keeps its state. Returns 0.
    virtual std::int32_t ApplySelection(const rt::com_ptr<rt::IInspectable>& sender,
                                        const rt::com_ptr<xaml::RoutedEventArgs>& args) = 0;

  protected:
    ~ITorrentFileItem() = default;
};

// A file row whose torrent has left the session answers as an empty row (no texts, black,
// complete): it stays listed until the lists are rebuilt after the removal. A row belongs to the UI
// thread, which made it: its members check that they are called there.
class TorrentFileItem final
    : public rt::implements<TorrentFileItem, ITorrentFileItem, rt::INotifyPropertyChanged> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.TorrentFileItem";

    TorrentFileItem() = default;

    void Refresh() override;
    rt::hstring Path() override { return Path_; }
    void Path(const rt::hstring& value) override { Path_ = value; }
    std::int64_t handle() override;
    void handle(std::int64_t address) override;
    std::int64_t idx() override { return idx_; }
    void idx(std::int64_t value) override { idx_ = value; }
    std::int64_t prev_download() override { return prev_download_; }
    void prev_download(std::int64_t value) override { prev_download_ = value; }
    rt::hstring Name1() override;
    rt::hstring Name2() override;
    void Update(bool onlyIfChanged) override;
    bool Sel() override;
    void Sel(bool value) override;
    rt::com_ptr<xaml::Brush> ColorX() override;
    std::int32_t ApplySelection(const rt::com_ptr<rt::IInspectable>& sender,
                                const rt::com_ptr<xaml::RoutedEventArgs>& args) override;

    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& handler) override;
    void PropertyChanged(rt::event_token token) noexcept override;

    // The builders' way to hand a file row its torrent: a copy of the handle.
    void SetHandle(const libtorrent::torrent_handle& torrent) { handle_ = torrent; }
    const libtorrent::torrent_handle& Handle() const { return handle_; }

  private:
    bool IsFolderEntry() const { return !Path_.empty(); }
    rt::hstring FolderEntryName2() const;
    // A file row's texts while its torrent is in the session.
    rt::hstring FileName1() const;
    rt::hstring FileName2();
    // The record's entry of this file; null without a record or an entry.
    FileSelection* FileEntry();

    libtorrent::torrent_handle handle_; // empty for a folder entry
    std::int64_t idx_ = 0;              // 0 for a folder entry
    rt::hstring Path_;                  // empty for a file row
    std::int64_t prev_download_ = 0;
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
    win32::OwnerThread thread_; // the UI thread, which made the row
};

// The total size in bytes of the regular files in a folder and all its subfolders; symbolic
// links (to files or folders) are neither counted nor followed. Throws
// std::filesystem::filesystem_error when the walk fails (the folder is missing or is a link
// loop, a subfolder cannot be read).
std::uint64_t FolderSize(std::u16string_view folder);

// The path of a file inside its torrent ("/"-separated, the torrent's top folder included where
// it has one), as a file row's Name1 shows it.
std::u16string TorrentFilePath(const libtorrent::file_storage& files,
                               libtorrent::file_index_t index);
