// TorrentItem ("Harrowmere.TorrentItem"): the view model of one row of the torrent list. It
// holds a copy of one torrent's handle and computes every shown value when it is read, from
// the torrent's status and its TorrentUserData record; it keeps the total, done and state of
// the last change check, which the window's progress pass uses to skip rows that did not
// change (and the colour follows). A row of the window's list shows the status that the list
// read for all its rows in one session call (at its build and at every progress pass), so
// that a thousand rows do not make a thousand calls into the session's thread; a row made on
// its own reads its torrent's live status for each value. FormatSize, the size text both row
// kinds use, comes with it.
#pragma once

#include "shell/row_display.h"

#include "core/torrent_record.h"

#include "rt/rt.h"
#include "win32/owner_thread.h"
#include "xaml/input.h"
#include "xaml/shapes.h"

#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_status.hpp>

#include <cstdint>
#include <optional>
#include <string>

struct ITorrentItem : rt::IInspectable {
    static constexpr std::u16string_view interface_name = u"Harrowmere.ITorrentItem";
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.ITorrentItem");

    // Raises PropertyChanged with the empty name: every binding of the row reads again.
    virtual void Refresh() = 0;
    // The address of the row's own handle, as a number.
    virtual std::int64_t handle() = 0;
    // Copies the torrent handle found at this address (of a live handle of this process).
    virtual void handle(std::int64_t address) = 0;
    // The torrent's name.
    virtual rt::hstring Name1() = 0;
    // Empty without metadata, "<done>/<total>" while downloading, else the total.
    virtual rt::hstring Size_X() = 0;
    // With onlyIfChanged: reads the status once and stores its total, done and state where they
    // differ from the cached ones; when none differed, returns false and raises nothing.
    // Otherwise, or when something differed: raises PropertyChanged with the empty name and
    // returns true. Without onlyIfChanged the cache is neither read nor written.
    virtual bool Update(bool onlyIfChanged) = 0;
    // Whether the live state is checking files or downloading metadata.
    virtual bool Indt() = 0;
    // 0 while Indt holds, else the progress in percent.
    virtual float Indv() = 0;
    // The record's mark; false without a record.
    virtual bool Sel() = 0;
    // Stores the record's mark; without a record nothing happens. Raises nothing.
    virtual void Sel(bool value) = 0;
    // A new brush of the row colour (TorrentRowColor of the cached state).
    virtual rt::com_ptr<xaml::Brush> ColorX() = 0;
    // The row root's Loaded handler: sets the root's selection state from the record's mark
    // (false without a record). Fails when the sender is not a selectable list item. Returns 0.
    virtual std::int32_t ApplySelection(const rt::com_ptr<rt::IInspectable>& sender,
                                        const rt::com_ptr<xaml::RoutedEventArgs>& args) = 0;

  protected:
    ~ITorrentItem() = default;
};

// A failing libtorrent call (the torrent has left the session) fails the member that made it.
// A row belongs to the UI thread, which made it: its members check that they are called there.
class TorrentItem final
    : public rt::implements<TorrentItem, ITorrentItem, rt::INotifyPropertyChanged> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.TorrentItem";

    TorrentItem() = default;

    void Refresh() override;
    std::int64_t handle() override;
    void handle(std::int64_t address) override;
    rt::hstring Name1() override;
    rt::hstring Size_X() override;
    bool Update(bool onlyIfChanged) override;
    bool Indt() override;
    float Indv() override;
    bool Sel() override;
    void Sel(bool value) override;
    rt::com_ptr<xaml::Brush> ColorX() override;
    std::int32_t ApplySelection(const rt::com_ptr<rt::IInspectable>& sender,
                                const rt::com_ptr<xaml::RoutedEventArgs>& args) override;

    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& handler) override;
    void PropertyChanged(rt::event_token token) noexcept override;

    // The builders' way to hand the row its torrent: a copy of the handle.
    void SetHandle(const libtorrent::torrent_handle& torrent);
    const libtorrent::torrent_handle& Handle() const { return handle_; }

    // The list's way to hand the row its torrent's status, read for every row at once: from
    // then on the row shows the values of the status it was given last (the name as far as
    // the status holds one), and a forced Update reads the live status for it again.
    void SetStatus(const libtorrent::torrent_status& status);
    // The progress pass over a list row with the status read for the whole list: the row shows
    // it, then as Update(true) on it.
    bool UpdateWith(const libtorrent::torrent_status& status);

    // The row's record as far as it has read it already (to carry it over to the next list's
    // row of the torrent), and the way to hand it over. Records live as long as the process.
    std::optional<TorrentUserData*> KnownRecord() const { return record_; }
    void SetRecord(TorrentUserData* record) { record_ = record; }
    // Whether the torrent carries a record (read once, as Sel reads it).
    bool HasRecord();

    // Whether the torrent is finished or seeding as the row shows it: by the status the list
    // gave it last (no call into the session), else by the live one.
    bool ShowsComplete() const;

  private:
    // The status values a row shows.
    struct Shown {
        std::string name;
        std::int64_t total = 0; // the size text's total (see ShownTotal)
        std::int64_t totalDone = 0;
        float progress = 0.0f;
        std::int32_t state = 0;
        bool paused = false; // by the user (one the queue holds back shows its state)
    };
    static void Take(Shown& shown, const libtorrent::torrent_status& status);
    static Shown ShownOf(const libtorrent::torrent_status& status);
    // What the getters show: the status the list gave, else the live one.
    Shown Current() const;
    // The change check of Update(true) on a status.
    bool CheckChange(const libtorrent::torrent_status& status);
    TorrentUserData* Record();
    void RaiseAllChanged();

    libtorrent::torrent_handle handle_;
    std::optional<Shown> shown_;             // set for a row of the window's list
    std::optional<TorrentUserData*> record_; // read at the first use; a torrent keeps its record
    // torrent_status::total, total_done and state, and whether the user had paused the
    // torrent, as the last Update(true) or UpdateWith read them.
    std::int64_t prev_total = 0;
    std::int64_t prev_total_done = 0;
    std::int32_t prev_state = 0; // no torrent state is 0: the first Update(true) reports a change
    bool prev_paused = false;
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
    win32::OwnerThread thread_; // the UI thread, which made the row
};
