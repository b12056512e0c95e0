/*
 * Implements the window's own bindings object. Connect stores each of the 48 listed elements by
 * connection number after checking its kind, and on the three two-way targets it registers a
 * property-changed callback that writes their values back to the window. Update_ subscribes to the
 * window's PropertyChanged, reruns every property binding in the phases kUpdateMask admits, and
 * queues the text steps. PropertyChanged reruns one binding by name, all of them for an empty
 * name, or the text steps for "txt". Text steps wait in a keyed queue that Update_ and the change
 * handlers flush, so each pending step runs once per flush.
 */
#include "markup/main_window_bindings.h"

#include "markup/connection_ids.h"
#include "markup/text_bindings.h"

#include "shell/main_window_factory.h"
#include "shell/resizer.h"
#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/selectors.h"
#include "xaml/text_controls.h"

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace markup {
namespace {

using ElementRef = rt::com_ptr<xaml::DependencyObject>;
using Id = ConnectionId;
using TorrentRows = rt::IObservableVector<rt::com_ptr<ITorrentItem>>;
using FileRows = rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>;

// Casts the connected target to the kind T its table entry demands; Connect treats a null result
// as no element, leaving the slot empty and adding no write-back.
template <typename T> ElementRef Take(const Object& target) {
    return ElementAs<T>(target);
}

// The elements the window's bindings keep, with the kind each must be.
struct ConnectedElement {
    ConnectionId id;
    // The caster for this element's kind, held as a plain function pointer so the table can stay
    // constexpr.
    ElementRef (*take)(const Object& target);
};
constexpr ConnectedElement kConnectedElements[] = {
    {Id::ButtonTorrents, &Take<xaml::NavigationViewItem>},
    {Id::ButtonFolders, &Take<xaml::NavigationViewItem>},
    {Id::Input1, &Take<xaml::ContentDialog>},
    {Id::YesNo1, &Take<xaml::ContentDialog>},
    {Id::Info1, &Take<xaml::ContentDialog>},
    {Id::ListColumn, &Take<xaml::ColumnDefinition>},
    {Id::Splitter, &Take<Resizer>},
    {Id::TorrentFilesInfo, &Take<xaml::InfoBar>},
    {Id::FileFilter, &Take<xaml::TextBox>},
    {Id::List2, &Take<xaml::ListView>},
    {Id::FileSelectMenu, &Take<xaml::MenuBarItem>},
    {Id::FilePriorityMenu, &Take<xaml::MenuBarItem>},
    {Id::PriorityOffMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::PriorityLowMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::PriorityNormalMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::PriorityHighMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::SelectAllFilesMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::TorrentFilter, &Take<xaml::TextBox>},
    {Id::List1, &Take<xaml::ListView>},
    {Id::ExistingTorrentsInfo, &Take<xaml::InfoBar>},
    {Id::List3, &Take<xaml::ListView>},
    {Id::LanguageList, &Take<xaml::Selector>},
    {Id::TorrentDirectoryInfo, &Take<xaml::InfoBar>},
    {Id::TcpPortInfo, &Take<xaml::InfoBar>},
    {Id::UpnpCheckBox, &Take<xaml::ToggleButton>},
    {Id::SelectMenu, &Take<xaml::MenuBarItem>},
    {Id::RegistryMenu, &Take<xaml::MenuBarItem>},
    {Id::HelpMenu, &Take<xaml::MenuBarItem>},
    {Id::AboutMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::RegisterTorrentMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::RegisterMagnetMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::UnregisterTorrentMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::UnregisterMagnetMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::SelectCompletedMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::SelectAllMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::SelectNoneMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::PauseSelectedMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::ResumeSelectedMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::ViewSelectedMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::DeleteSelectedMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::OpenMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::MagnetMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::SettingsMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::ButtonStyle, &Take<xaml::NavigationViewItem>},
    {Id::ButtonHide, &Take<xaml::NavigationViewItem>},
    {Id::DefaultThemeMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::LightThemeMenuItem, &Take<xaml::MenuFlyoutItem>},
    {Id::DarkThemeMenuItem, &Take<xaml::MenuFlyoutItem>},
};
// Guards the table's length: adding or removing an element without updating this count fails to
// compile.
static_assert(std::size(kConnectedElements) == 48);

// elements_ has kLastId + 1 slots indexed directly by connection number, so every id up to
// kLastConnectionId has a slot.
constexpr std::int32_t kLastId = NumberOf(kLastConnectionId);
// The phases in which Update_ reruns every property binding; in other phases Update_ only flushes
// the queued text steps.
constexpr std::uint32_t kUpdateMask = 0xC0000001u;

class MainWindow_obj1_Bindings;

// One property binding: the window property it reads, the element and property it sets, and
// how the value is read (the lists also move their VectorChanged subscription).
struct PropertyBinding {
    // Compared with the PropertyChanged name to pick the one binding to rerun.
    std::u16string_view source;
    ConnectionId target;
    const xaml::DependencyPropertyRef& (*property)();
    // A member reader, so that a list read can also move the VectorChanged subscription this
    // object keeps.
    Object (MainWindow_obj1_Bindings::*read)(IMainWindow& window);
};

// A two-way binding: the element property whose changes are written back, and the writer.
struct WriteBack {
    ConnectionId target;
    const xaml::DependencyPropertyRef& (*property)();
    // Called from the element's property-changed callback with the element as it is after the
    // change.
    void (MainWindow_obj1_Bindings::*write)(IMainWindow& window, xaml::DependencyObject& element);
};

// Adapts the ItemsSource property to the table's plain-function form so the three list bindings
// can share it.
const xaml::DependencyPropertyRef& ItemsSource() {
    return xaml::ItemsControl::ItemsSourceProperty();
}

class MainWindow_obj1_Bindings final : public ReferenceTypeXamlBindings<IMainWindow> {
  public:
    MainWindow_obj1_Bindings() {
        // The lists show the window's row collections.
        static std::once_flag registered;
        // Registration is process-wide and happens only when the first object is made, however
        // many bindings objects follow.
        std::call_once(registered, [] {
            xaml::RegisterItemsSourceType<rt::com_ptr<ITorrentItem>>();
            xaml::RegisterItemsSourceType<rt::com_ptr<ITorrentFileItem>>();
        });
    }
    // Drops the window and list subscriptions so no event reaches a destroyed object.
    ~MainWindow_obj1_Bindings() override { ReleaseAllListeners(); }

    void Connect(std::int32_t connectionId, const Object& target) override;
    void Update_(const rt::com_ptr<IMainWindow>& root, std::uint32_t phase) override;
    void ReleaseAllListeners() override;

    void PropertyChanged(const Object& sender,
                         const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) override;
    void CollectionChanged(const Object&, const Object&) override {
        FlushFunctionBindings(DATA_CHANGED);
    }
    void DependencyPropertyChanged(const rt::com_ptr<xaml::DependencyObject>& sender,
                                   const xaml::DependencyPropertyRef&) override {
        // A change with no sender flushes nothing; queued steps wait for the next flush.
        if (sender)
            FlushFunctionBindings(DATA_CHANGED);
    }
    void VectorChanged(const Object&, const rt::com_ptr<rt::IVectorChangedEventArgs>&) override {
        // The list control follows its collection itself: nothing is bound anew.
        FlushFunctionBindings(DATA_CHANGED);
    }
    void MapChanged(const Object&, const Object&) override { FlushFunctionBindings(DATA_CHANGED); }

    // The source reads of the property bindings.
    Object ReadColumnWidth(IMainWindow& window) { return rt::box_value(window.VV1()); }
    Object ReadOffset(IMainWindow& window) { return rt::box_value(window.V1()); }
    // Follow returns the collection and moves the VectorChanged subscription from the previously
    // cached collection to this one.
    Object ReadFiles(IMainWindow& window) { return Follow(window.Files(), files_, filesToken_); }
    Object ReadChildren(IMainWindow& window) {
        return Follow(window.Children(), children_, childrenToken_);
    }
    Object ReadTorrents(IMainWindow& window) {
        return Follow(window.Torrents(), torrents_, torrentsToken_);
    }
    Object ReadLanguage(IMainWindow& window) { return rt::box_value(window.WhatLanguage()); }
    Object ReadUpnp(IMainWindow& window) { return rt::box_value(window.upch()); }

    // The write-backs of the two-way bindings: the element's current value into the window.
    void WriteBackV1(IMainWindow& window, xaml::DependencyObject& element) {
        // Connect registers this writer only on the Splitter element, whose kind it checked as a
        // Resizer.
        window.V1(dynamic_cast<Resizer&>(element).Value());
    }
    void WriteBackWhatLanguage(IMainWindow& window, xaml::DependencyObject& element) {
        window.WhatLanguage(dynamic_cast<xaml::Selector&>(element).SelectedIndex());
    }
    void WriteBackUpch(IMainWindow& window, xaml::DependencyObject& element) {
        // An indeterminate check box, which has no value, is written as false.
        window.upch(dynamic_cast<xaml::ToggleButton&>(element).IsChecked().value_or(false));
    }

  private:
    template <typename Rows>
    Object Follow(const rt::com_ptr<Rows>& rows, rt::com_ptr<Rows>& cached,
                  rt::event_token& token) {
        // Moves the VectorChanged subscription held in cached and token to rows;
        // ReleaseAllListeners passes null here to end it.
        Tracking().UpdateVectorChangedListener(rows, cached, token);
        // A null collection sets the list's ItemsSource to null.
        return rows ? rows.template as<rt::IInspectable>() : nullptr;
    }

    void Run(const PropertyBinding& binding, IMainWindow& window) {
        // Reads the source through the binding's member reader and writes the result into the
        // target element's property.
        SetTarget(NumberOf(binding.target), binding.property(), (this->*binding.read)(window));
    }
    void RunAll(IMainWindow& window, std::uint32_t phase);
    // Sets a property of a connected element; an element that was never connected is skipped.
    void SetTarget(std::int32_t id, const xaml::DependencyPropertyRef& property,
                   const Object& value) {
        // Ids outside 0..kLastId have no slot in elements_.
        if (id < 0 || id > kLastId)
            return;
        if (const auto& element = elements_[static_cast<std::size_t>(id)])
            element->SetValue(property, value);
    }

    void QueueTextSteps(std::uint32_t phase);
    void EvaluateText(const TextStep& step, std::int32_t phase);
    // Runs every queued step once, in key order, and empties the queue; steps queued meanwhile
    // wait for the next flush.
    void FlushFunctionBindings(std::uint32_t phase);

    void AddWriteBack(const WriteBack& writeBack, xaml::DependencyObject& element);

    // One slot per connection number; a slot stays null for ids Connect never received or whose
    // kind check failed.
    std::array<ElementRef, kLastId + 1> elements_{};
    // The window whose PropertyChanged is subscribed, held weakly; windowToken_ is that
    // subscription.
    rt::weak_ref<rt::INotifyPropertyChanged> cachedWindow_;
    rt::com_ptr<FileRows> files_;
    rt::com_ptr<TorrentRows> children_;
    rt::com_ptr<FileRows> torrents_;
    rt::event_token windowToken_;
    rt::event_token filesToken_;
    rt::event_token childrenToken_;
    rt::event_token torrentsToken_;
    // Keyed by step key: std::map ordering makes the flush run steps in key order, and queuing a
    // key again replaces its pending step.
    std::map<std::u16string, std::function<void(std::int32_t)>> FunctionBindingQueue;
};

//  source          target  property                             read
constexpr PropertyBinding kPropertyBindings[] = {
    {u"VV1", Id::ListColumn, &xaml::ColumnDefinition::WidthProperty,
     &MainWindow_obj1_Bindings::ReadColumnWidth},
    {u"V1", Id::Splitter, &Resizer::ValueProperty, &MainWindow_obj1_Bindings::ReadOffset},
    {u"Files", Id::List2, &ItemsSource, &MainWindow_obj1_Bindings::ReadFiles},
    {u"Children", Id::List1, &ItemsSource, &MainWindow_obj1_Bindings::ReadChildren},
    {u"Torrents", Id::List3, &ItemsSource, &MainWindow_obj1_Bindings::ReadTorrents},
    {u"WhatLanguage", Id::LanguageList, &xaml::Selector::SelectedIndexProperty,
     &MainWindow_obj1_Bindings::ReadLanguage},
    {u"upch", Id::UpnpCheckBox, &xaml::ToggleButton::IsCheckedProperty,
     &MainWindow_obj1_Bindings::ReadUpnp},
};

constexpr WriteBack kWriteBacks[] = {
    {Id::Splitter, &Resizer::ValueProperty, &MainWindow_obj1_Bindings::WriteBackV1},
    {Id::LanguageList, &xaml::Selector::SelectedIndexProperty,
     &MainWindow_obj1_Bindings::WriteBackWhatLanguage},
    {Id::UpnpCheckBox, &xaml::ToggleButton::IsCheckedProperty,
     &MainWindow_obj1_Bindings::WriteBackUpch},
};

// The name of the property change that queues every text step.
constexpr std::u16string_view kTextFunction = u"txt";

void MainWindow_obj1_Bindings::Connect(std::int32_t connectionId, const Object& target) {
    for (const ConnectedElement& connected : kConnectedElements) {
        // Linear search over the 48 entries; an id that is not in the table is ignored.
        if (NumberOf(connected.id) != connectionId)
            continue;
        // connectionId is the number of a connected element, so 0 or more.
        auto& element = elements_[static_cast<std::size_t>(connectionId)];
        element = connected.take(target);
        // A target of the wrong kind leaves the slot null and gets no write-back.
        if (!element)
            return;
        // Only Splitter, LanguageList and UpnpCheckBox match a write-back entry.
        for (const WriteBack& writeBack : kWriteBacks)
            if (NumberOf(writeBack.target) == connectionId)
                AddWriteBack(writeBack, *element);
        return;
    }
}

void MainWindow_obj1_Bindings::AddWriteBack(const WriteBack& writeBack,
                                            xaml::DependencyObject& element) {
    // The callback stays registered for the element's life and holds this object weakly.
    std::weak_ptr<XamlBindingsBase> weak = WeakSelf();
    element.RegisterPropertyChangedCallback(
        writeBack.property(),
        xaml::DependencyPropertyChangedCallback(
            [weak, write = writeBack.write](const rt::com_ptr<xaml::DependencyObject>& sender,
                                            const rt::com_ptr<xaml::DependencyProperty>&) {
                // If the bindings object is gone, the callback does nothing.
                const std::shared_ptr<XamlBindingsBase> self = weak.lock();
                // The values that the first update sets never go back to the window.
                if (!self || !self->IsInitialized() || !sender)
                    return;
                // weak came from this class's own WeakSelf, so the downcast names the object's
                // real type.
                auto& bindings = static_cast<MainWindow_obj1_Bindings&>(*self);
                // With no data root there is no window to write to, so the change is dropped.
                if (rt::com_ptr<IMainWindow> window = bindings.DataRoot())
                    (bindings.*write)(*window, *sender);
            }));
}

void MainWindow_obj1_Bindings::RunAll(IMainWindow& window, std::uint32_t phase) {
    // Runs in table order: column width, splitter, the three lists, language, UPnP.
    for (const PropertyBinding& binding : kPropertyBindings)
        Run(binding, window);
    // Text steps are only queued here; the caller's flush evaluates them.
    QueueTextSteps(phase);
}

void MainWindow_obj1_Bindings::Update_(const rt::com_ptr<IMainWindow>& root, std::uint32_t phase) {
    // A window that reports no changes is read at the full updates only.
    Tracking().UpdatePropertyChangedListener(root.try_as<rt::INotifyPropertyChanged>(),
                                             cachedWindow_, windowToken_);
    // With a null root, only the listener update and the flush happen.
    if (root && PhaseMeets(phase, kUpdateMask))
        RunAll(*root, phase);
    // Flushes even when RunAll was skipped, so steps queued by earlier notifications still run,
    // with this call's phase.
    FlushFunctionBindings(phase);
}

void MainWindow_obj1_Bindings::PropertyChanged(
    const Object& sender, const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
    const rt::com_ptr<IMainWindow> root = DataRoot();
    // A notification from any other sender changes nothing, but the queue is still flushed below.
    if (root && rt::same_object(root, sender)) {
        const rt::hstring name = args->PropertyName();
        if (name.empty()) {
            // An empty name means every property changed, so all seven bindings rerun and the text
            // steps are queued.
            RunAll(*root, DATA_CHANGED);
        } else if (name == kTextFunction) {
            QueueTextSteps(DATA_CHANGED);
        } else {
            // Each source name occurs once in the table, so the first match is the only one; an
            // unknown name reruns nothing.
            for (const PropertyBinding& binding : kPropertyBindings)
                if (binding.source == name) {
                    Run(binding, *root);
                    break;
                }
        }
    }
    FlushFunctionBindings(DATA_CHANGED);
}

void MainWindow_obj1_Bindings::ReleaseAllListeners() {
    // Passing null for each source ends its subscription; the destructor relies on this.
    Tracking().UpdatePropertyChangedListener(nullptr, cachedWindow_, windowToken_);
    Tracking().UpdateVectorChangedListener<rt::com_ptr<ITorrentFileItem>>(nullptr, files_,
                                                                          filesToken_);
    Tracking().UpdateVectorChangedListener<rt::com_ptr<ITorrentItem>>(nullptr, children_,
                                                                      childrenToken_);
    Tracking().UpdateVectorChangedListener<rt::com_ptr<ITorrentFileItem>>(nullptr, torrents_,
                                                                          torrentsToken_);
}

void MainWindow_obj1_Bindings::QueueTextSteps(std::uint32_t phase) {
    // Phases outside kTextStepMask queue nothing.
    if (!PhaseMeets(phase, kTextStepMask))
        return;
    // One entry per key: a step queued several times (or for several targets) runs once.
    for (const TextStep& step : TextSteps())
        FunctionBindingQueue[std::u16string(step.key)] = [this, &step](std::int32_t runPhase) {
            // Runs with the phase passed to the flush, not the phase that queued it.
            EvaluateText(step, runPhase);
        };
}

void MainWindow_obj1_Bindings::EvaluateText(const TextStep& step, std::int32_t phase) {
    // The text does not depend on the window; it is the UI text in the language in force.
    const Object text = rt::box_value(MainWindowText(step.textId));
    // A flush in a phase outside kTextStepMask leaves the targets unchanged.
    if (!PhaseMeets(static_cast<std::uint32_t>(phase), kTextStepMask))
        return;
    // One text can feed several element properties; SetTarget skips targets that were never
    // connected.
    for (const TextTarget& target : step.targets)
        SetTarget(target.connectionId, target.property(), text);
}

void MainWindow_obj1_Bindings::FlushFunctionBindings(std::uint32_t phase) {
    // Taking the queue out first lets a step queue new entries without disturbing this loop.
    auto queue = std::exchange(FunctionBindingQueue, {});
    for (auto& [key, step] : queue)
        step(static_cast<std::int32_t>(phase));
}

} // namespace

// The 48 ids in table order, each listed once.
std::vector<ConnectionId> ConnectionIdsKeptByWindowBindings() {
    std::vector<ConnectionId> ids;
    for (const ConnectedElement& connected : kConnectedElements)
        ids.push_back(connected.id);
    return ids;
}

// Property-binding targets come first, then write-back targets; Splitter, LanguageList and
// UpnpCheckBox are in both tables, so each appears twice among the 10 entries.
std::vector<ConnectionId> ConnectionIdsSetByWindowBindings() {
    std::vector<ConnectionId> ids;
    for (const PropertyBinding& binding : kPropertyBindings)
        ids.push_back(binding.target);
    for (const WriteBack& writeBack : kWriteBacks)
        ids.push_back(writeBack.target);
    return ids;
}

std::shared_ptr<XamlBindingsBase> MakeMainWindowBindings() {
    return MakeBindings<MainWindow_obj1_Bindings>();
}

} // namespace markup
