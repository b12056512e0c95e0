#include "markup/main_window_bindings.h"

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
using TorrentRows = rt::IObservableVector<rt::com_ptr<ITorrentItem>>;
using FileRows = rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>;

template <typename T> ElementRef Take(const Object& target) {
    return ElementAs<T>(target);
}

// The elements the window's bindings keep, by ConnectionId, with the kind each must be.
struct ConnectedElement {
    std::int32_t id;
    ElementRef (*take)(const Object& target);
};
constexpr ConnectedElement kConnectedElements[] = {
    {8, &Take<xaml::NavigationViewItem>},
    {9, &Take<xaml::NavigationViewItem>},
    {11, &Take<xaml::ContentDialog>},
    {12, &Take<xaml::ContentDialog>},
    {13, &Take<xaml::ContentDialog>},
    {29, &Take<xaml::ColumnDefinition>},
    {30, &Take<Resizer>},
    {32, &Take<xaml::InfoBar>},
    {33, &Take<xaml::TextBox>},
    {34, &Take<xaml::ListView>},
    {35, &Take<xaml::MenuBarItem>},
    {36, &Take<xaml::MenuBarItem>},
    {37, &Take<xaml::MenuFlyoutItem>},
    {38, &Take<xaml::MenuFlyoutItem>},
    {39, &Take<xaml::MenuFlyoutItem>},
    {40, &Take<xaml::MenuFlyoutItem>},
    {41, &Take<xaml::MenuFlyoutItem>},
    {43, &Take<xaml::TextBox>},
    {44, &Take<xaml::ListView>},
    {45, &Take<xaml::InfoBar>},
    {46, &Take<xaml::ListView>},
    {47, &Take<xaml::Selector>},
    {48, &Take<xaml::InfoBar>},
    {50, &Take<xaml::InfoBar>},
    {52, &Take<xaml::ToggleButton>},
    {53, &Take<xaml::MenuBarItem>},
    {54, &Take<xaml::MenuBarItem>},
    {55, &Take<xaml::MenuBarItem>},
    {56, &Take<xaml::MenuFlyoutItem>},
    {57, &Take<xaml::MenuFlyoutItem>},
    {58, &Take<xaml::MenuFlyoutItem>},
    {59, &Take<xaml::MenuFlyoutItem>},
    {60, &Take<xaml::MenuFlyoutItem>},
    {61, &Take<xaml::MenuFlyoutItem>},
    {62, &Take<xaml::MenuFlyoutItem>},
    {63, &Take<xaml::MenuFlyoutItem>},
    {64, &Take<xaml::MenuFlyoutItem>},
    {65, &Take<xaml::MenuFlyoutItem>},
    {66, &Take<xaml::MenuFlyoutItem>},
    {67, &Take<xaml::MenuFlyoutItem>},
    {68, &Take<xaml::MenuFlyoutItem>},
    {69, &Take<xaml::MenuFlyoutItem>},
    {70, &Take<xaml::MenuFlyoutItem>},
    {77, &Take<xaml::NavigationViewItem>},
    {78, &Take<xaml::NavigationViewItem>},
    {79, &Take<xaml::MenuFlyoutItem>},
    {80, &Take<xaml::MenuFlyoutItem>},
    {81, &Take<xaml::MenuFlyoutItem>},
};
static_assert(std::size(kConnectedElements) == 48);

constexpr std::int32_t kLastId = 81;
constexpr std::uint32_t kUpdateMask = 0xC0000001u;

class MainWindow_obj1_Bindings;

// One property binding: the window property it reads, the element (ConnectionId) and property
// it sets, and how the value is read (the lists also move their VectorChanged subscription).
struct PropertyBinding {
    std::u16string_view source;
    std::int32_t target;
    const xaml::DependencyPropertyRef& (*property)();
    Object (MainWindow_obj1_Bindings::*read)(IMainWindow& window);
};

// A two-way binding: the element property whose changes are written back, and the writer.
struct WriteBack {
    std::int32_t target;
    const xaml::DependencyPropertyRef& (*property)();
    void (MainWindow_obj1_Bindings::*write)(IMainWindow& window, xaml::DependencyObject& element);
};

// An event binding: the filter box whose TextChanged reaches a window method.
struct EventBinding {
    std::int32_t target;
    void (IMainWindow::*handler)(const Object& sender,
                                 const rt::com_ptr<xaml::TextChangedEventArgs>& args);
};

const xaml::DependencyPropertyRef& ItemsSource() {
    return xaml::ItemsControl::ItemsSourceProperty();
}

class MainWindow_obj1_Bindings final : public ReferenceTypeXamlBindings<IMainWindow> {
  public:
    MainWindow_obj1_Bindings() {
        // The lists show the window's row collections.
        static std::once_flag registered;
        std::call_once(registered, [] {
            xaml::RegisterItemsSourceType<rt::com_ptr<ITorrentItem>>();
            xaml::RegisterItemsSourceType<rt::com_ptr<ITorrentFileItem>>();
        });
    }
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
        window.V1(dynamic_cast<Resizer&>(element).Value());
    }
    void WriteBackWhatLanguage(IMainWindow& window, xaml::DependencyObject& element) {
        window.WhatLanguage(dynamic_cast<xaml::Selector&>(element).SelectedIndex());
    }
    void WriteBackUpch(IMainWindow& window, xaml::DependencyObject& element) {
        window.upch(dynamic_cast<xaml::ToggleButton&>(element).IsChecked().value_or(false));
    }

  private:
    template <typename Rows>
    Object Follow(const rt::com_ptr<Rows>& rows, rt::com_ptr<Rows>& cached,
                  rt::event_token& token) {
        Tracking().UpdateVectorChangedListener(rows, cached, token);
        return rows ? rows.template as<rt::IInspectable>() : nullptr;
    }

    void Run(const PropertyBinding& binding, IMainWindow& window) {
        SetTarget(binding.target, binding.property(), (this->*binding.read)(window));
    }
    void RunAll(IMainWindow& window, std::uint32_t phase);
    // Sets a property of a connected element; an element that was never connected is skipped.
    void SetTarget(std::int32_t id, const xaml::DependencyPropertyRef& property,
                   const Object& value) {
        if (id >= 0 && id <= kLastId && elements_[id])
            elements_[id]->SetValue(property, value);
    }

    void QueueTextSteps(std::uint32_t phase);
    void EvaluateText(const TextStep& step, std::int32_t phase);
    // Runs every queued step once, in key order, and empties the queue; steps queued meanwhile
    // wait for the next flush.
    void FlushFunctionBindings(std::uint32_t phase);

    void AddWriteBack(const WriteBack& writeBack, xaml::DependencyObject& element);
    void AddEventBinding(const EventBinding& binding, const Object& target);

    std::array<ElementRef, kLastId + 1> elements_{};
    rt::weak_ref<rt::INotifyPropertyChanged> cachedWindow_;
    rt::com_ptr<FileRows> files_;
    rt::com_ptr<TorrentRows> children_;
    rt::com_ptr<FileRows> torrents_;
    rt::event_token windowToken_;
    rt::event_token filesToken_;
    rt::event_token childrenToken_;
    rt::event_token torrentsToken_;
    std::map<std::u16string, std::function<void(std::int32_t)>> FunctionBindingQueue;
};

//  source          target  property                             read
constexpr PropertyBinding kPropertyBindings[] = {
    {u"VV1", 29, &xaml::ColumnDefinition::WidthProperty,
     &MainWindow_obj1_Bindings::ReadColumnWidth},
    {u"V1", 30, &Resizer::ValueProperty, &MainWindow_obj1_Bindings::ReadOffset},
    {u"Files", 34, &ItemsSource, &MainWindow_obj1_Bindings::ReadFiles},
    {u"Children", 44, &ItemsSource, &MainWindow_obj1_Bindings::ReadChildren},
    {u"Torrents", 46, &ItemsSource, &MainWindow_obj1_Bindings::ReadTorrents},
    {u"WhatLanguage", 47, &xaml::Selector::SelectedIndexProperty,
     &MainWindow_obj1_Bindings::ReadLanguage},
    {u"upch", 52, &xaml::ToggleButton::IsCheckedProperty, &MainWindow_obj1_Bindings::ReadUpnp},
};

constexpr WriteBack kWriteBacks[] = {
    {30, &Resizer::ValueProperty, &MainWindow_obj1_Bindings::WriteBackV1},
    {47, &xaml::Selector::SelectedIndexProperty, &MainWindow_obj1_Bindings::WriteBackWhatLanguage},
    {52, &xaml::ToggleButton::IsCheckedProperty, &MainWindow_obj1_Bindings::WriteBackUpch},
};

constexpr EventBinding kEventBindings[] = {
    {33, &IMainWindow::OnFileFilterChanged},
    {43, &IMainWindow::OnTorrentFilterChanged},
};

// The name of the property change that queues every text step.
constexpr std::u16string_view kTextFunction = u"txt";

void MainWindow_obj1_Bindings::Connect(std::int32_t connectionId, const Object& target) {
    for (const ConnectedElement& connected : kConnectedElements) {
        if (connected.id != connectionId)
            continue;
        elements_[connectionId] = connected.take(target);
        if (!elements_[connectionId])
            return;
        for (const WriteBack& writeBack : kWriteBacks)
            if (writeBack.target == connectionId)
                AddWriteBack(writeBack, *elements_[connectionId]);
        for (const EventBinding& binding : kEventBindings)
            if (binding.target == connectionId)
                AddEventBinding(binding, target);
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
                const std::shared_ptr<XamlBindingsBase> self = weak.lock();
                // The values that the first update sets never go back to the window.
                if (!self || !self->IsInitialized() || !sender)
                    return;
                auto& bindings = static_cast<MainWindow_obj1_Bindings&>(*self);
                if (rt::com_ptr<IMainWindow> window = bindings.DataRoot())
                    (bindings.*write)(*window, *sender);
            }));
}

void MainWindow_obj1_Bindings::AddEventBinding(const EventBinding& binding, const Object& target) {
    std::weak_ptr<XamlBindingsBase> weak = WeakSelf();
    target.as<xaml::TextBox>()->TextChanged(xaml::TextChangedEventHandler(
        [weak, handler = binding.handler](const Object& sender,
                                          const rt::com_ptr<xaml::TextChangedEventArgs>& args) {
            const std::shared_ptr<XamlBindingsBase> self = weak.lock();
            if (!self)
                return;
            if (rt::com_ptr<IMainWindow> window =
                    static_cast<MainWindow_obj1_Bindings&>(*self).DataRoot())
                ((*window).*handler)(sender, args);
        }));
}

void MainWindow_obj1_Bindings::RunAll(IMainWindow& window, std::uint32_t phase) {
    for (const PropertyBinding& binding : kPropertyBindings)
        Run(binding, window);
    QueueTextSteps(phase);
}

void MainWindow_obj1_Bindings::Update_(const rt::com_ptr<IMainWindow>& root, std::uint32_t phase) {
    // A window that reports no changes is read at the full updates only.
    Tracking().UpdatePropertyChangedListener(root.try_as<rt::INotifyPropertyChanged>(),
                                             cachedWindow_, windowToken_);
    if (root && PhaseMeets(phase, kUpdateMask))
        RunAll(*root, phase);
    FlushFunctionBindings(phase);
}

void MainWindow_obj1_Bindings::PropertyChanged(
    const Object& sender, const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) {
    const rt::com_ptr<IMainWindow> root = DataRoot();
    if (root && rt::same_object(root, sender)) {
        const rt::hstring name = args->PropertyName();
        if (name.empty()) {
            RunAll(*root, DATA_CHANGED);
        } else if (name == kTextFunction) {
            QueueTextSteps(DATA_CHANGED);
        } else {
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
    Tracking().UpdatePropertyChangedListener(nullptr, cachedWindow_, windowToken_);
    Tracking().UpdateVectorChangedListener<rt::com_ptr<ITorrentFileItem>>(nullptr, files_,
                                                                          filesToken_);
    Tracking().UpdateVectorChangedListener<rt::com_ptr<ITorrentItem>>(nullptr, children_,
                                                                      childrenToken_);
    Tracking().UpdateVectorChangedListener<rt::com_ptr<ITorrentFileItem>>(nullptr, torrents_,
                                                                          torrentsToken_);
}

void MainWindow_obj1_Bindings::QueueTextSteps(std::uint32_t phase) {
    if (!PhaseMeets(phase, kTextStepMask))
        return;
    // One entry per key: a step queued several times (or for several targets) runs once.
    for (const TextStep& step : TextSteps())
        FunctionBindingQueue[std::u16string(step.key)] = [this, &step](std::int32_t runPhase) {
            EvaluateText(step, runPhase);
        };
}

void MainWindow_obj1_Bindings::EvaluateText(const TextStep& step, std::int32_t phase) {
    // The text does not depend on the window; it is the UI text in the language in force.
    const Object text = rt::box_value(MainWindowText(step.textId));
    if (!PhaseMeets(static_cast<std::uint32_t>(phase), kTextStepMask))
        return;
    for (const TextTarget& target : step.targets)
        SetTarget(target.connectionId, target.property(), text);
}

void MainWindow_obj1_Bindings::FlushFunctionBindings(std::uint32_t phase) {
    auto queue = std::exchange(FunctionBindingQueue, {});
    for (auto& [key, step] : queue)
        step(static_cast<std::int32_t>(phase));
}

} // namespace

std::shared_ptr<XamlBindingsBase> MakeMainWindowBindings() {
    return MakeBindings<MainWindow_obj1_Bindings>();
}

} // namespace markup
