#include "markup/item_template_bindings.h"

#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"

#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/selectors.h"
#include "xaml/shapes.h"
#include "xaml/text_controls.h"

#include <array>
#include <span>
#include <vector>

namespace markup {
namespace {

using ElementRef = rt::com_ptr<xaml::DependencyObject>;
using Id = ConnectionId;

// One binding of a template: the row property it reads, the element and property it sets, the phase
// words that read and that set it, and whether a change notification naming its property runs it
// again.
template <typename Row> struct TemplateBinding {
    std::u16string_view source;
    ConnectionId target;
    const xaml::DependencyPropertyRef& (*property)();
    std::uint32_t readMask;
    std::uint32_t setMask;
    bool followsChanges;
    Object (*read)(Row& row);
};

// One element of a template with the kind it must be.
struct TemplateElement {
    ConnectionId id;
    ElementRef (*take)(const Object& target);
};

template <typename T> ElementRef Take(const Object& target) {
    return ElementAs<T>(target);
}

// A template: its root (the first element), the two texts that phases 1 and 2 show, whether
// the root's Loaded event applies the row's mark, and its bindings in the order they run.
template <typename Row> struct TemplateShape {
    std::span<const TemplateElement> elements;
    ConnectionId phase1Text;
    ConnectionId phase2Text;
    bool appliesMarkWhenLoaded;
    std::span<const TemplateBinding<Row>> bindings;
};

// The values the rows give, as the targets take them.
template <typename Row> Object ColorOf(Row& row) {
    return xaml::AsInspectable(row.ColorX());
}
template <typename Row> Object NameOf(Row& row) {
    return rt::box_value(row.Name1());
}
Object SecondTextOf(ITorrentFileItem& row) {
    return rt::box_value(row.Name2());
}
Object SizeTextOf(ITorrentItem& row) {
    return rt::box_value(row.Size_X());
}
Object IndeterminateOf(ITorrentItem& row) {
    return rt::box_value(row.Indt());
}
Object ProgressOf(ITorrentItem& row) {
    // The bar runs from 0 to 100; the percentage is widened to the bar's double.
    return rt::box_value(static_cast<double>(row.Indv()));
}

const xaml::DependencyPropertyRef& Fill() {
    return xaml::Shape::FillProperty();
}
const xaml::DependencyPropertyRef& Text() {
    return xaml::TextBlock::TextProperty();
}
const xaml::DependencyPropertyRef& IsIndeterminate() {
    return xaml::ProgressBar::IsIndeterminateProperty();
}
const xaml::DependencyPropertyRef& BarValue() {
    return xaml::RangeBase::ValueProperty();
}

constexpr bool kFollows = true;
constexpr bool kOneTime = false;

// Template C: a torrent row.
constexpr TemplateElement kTorrentRowElements[] = {
    {Id::TorrentRowRoot, &Take<xaml::SelectorItem>},
    {Id::TorrentRowColor, &Take<xaml::Shape>},
    {Id::TorrentRowName, &Take<xaml::TextBlock>},
    {Id::TorrentRowProgress, &Take<xaml::ProgressBar>},
    {Id::TorrentRowSize, &Take<xaml::TextBlock>},
};
// source       target  property          read mask    set mask     on change  read
constexpr TemplateBinding<ITorrentItem> kTorrentRowBindings[] = {
    {u"ColorX", Id::TorrentRowColor, &Fill, 0xC0000001, 0xC0000001, kFollows,
     &ColorOf<ITorrentItem>},
    {u"Indt", Id::TorrentRowProgress, &IsIndeterminate, 0xC0000001, 0xC0000001, kFollows,
     &IndeterminateOf},
    {u"Indv", Id::TorrentRowProgress, &BarValue, 0xC0000001, 0xC0000001, kFollows, &ProgressOf},
    {u"Name1", Id::TorrentRowName, &Text, 0x80000003, 0x80000002, kOneTime, &NameOf<ITorrentItem>},
    {u"Size_X", Id::TorrentRowSize, &Text, 0xC0000005, 0xC0000004, kFollows, &SizeTextOf},
};
constexpr TemplateShape<ITorrentItem> kTorrentRow{
    kTorrentRowElements, Id::TorrentRowName, Id::TorrentRowSize, /*appliesMarkWhenLoaded=*/true,
    kTorrentRowBindings};

// Template B: a file row of the marked torrent.
constexpr TemplateElement kFileRowElements[] = {
    {Id::FileRowRoot, &Take<xaml::SelectorItem>},
    {Id::FileRowColor, &Take<xaml::Shape>},
    {Id::FileRowName, &Take<xaml::TextBlock>},
    {Id::FileRowSecondText, &Take<xaml::TextBlock>},
};
constexpr TemplateBinding<ITorrentFileItem> kFileRowBindings[] = {
    {u"ColorX", Id::FileRowColor, &Fill, 0xC0000001, 0xC0000001, kFollows,
     &ColorOf<ITorrentFileItem>},
    {u"Name1", Id::FileRowName, &Text, 0xC0000003, 0xC0000002, kFollows, &NameOf<ITorrentFileItem>},
    {u"Name2", Id::FileRowSecondText, &Text, 0xC0000005, 0xC0000004, kFollows, &SecondTextOf},
};
constexpr TemplateShape<ITorrentFileItem> kFileRow{
    kFileRowElements, Id::FileRowName, Id::FileRowSecondText, /*appliesMarkWhenLoaded=*/true,
    kFileRowBindings};

// Template A: an entry of the torrent folder.
constexpr TemplateElement kFolderEntryElements[] = {
    {Id::FolderEntryRoot, &Take<xaml::Grid>},
    {Id::FolderEntryColor, &Take<xaml::Shape>},
    {Id::FolderEntryName, &Take<xaml::TextBlock>},
    {Id::FolderEntrySecondText, &Take<xaml::TextBlock>},
};
constexpr TemplateBinding<ITorrentFileItem> kFolderEntryBindings[] = {
    {u"ColorX", Id::FolderEntryColor, &Fill, 0xC0000001, 0xC0000001, kFollows,
     &ColorOf<ITorrentFileItem>},
    {u"Name1", Id::FolderEntryName, &Text, 0xC0000003, 0xC0000002, kFollows,
     &NameOf<ITorrentFileItem>},
    {u"Name2", Id::FolderEntrySecondText, &Text, 0xC0000005, 0xC0000004, kFollows, &SecondTextOf},
};
constexpr TemplateShape<ITorrentFileItem> kFolderEntry{
    kFolderEntryElements, Id::FolderEntryName, Id::FolderEntrySecondText,
    /*appliesMarkWhenLoaded=*/false, kFolderEntryBindings};

constexpr std::size_t kMostElements = 5;

// The bindings object of one realised row of a template.
template <typename Row, const TemplateShape<Row>& Shape>
class ItemTemplateBindings final : public ReferenceTypeXamlBindings<Row> {
  public:
    ~ItemTemplateBindings() override { ReleaseAllListeners(); }

    void Connect(std::int32_t connectionId, const Object& target) override {
        const std::size_t slot = SlotOf(static_cast<ConnectionId>(connectionId));
        if (slot == kNone)
            return;
        ElementRef element = Shape.elements[slot].take(target);
        if (slot == 0) {
            root_ = element
                        ? rt::weak_ref<xaml::FrameworkElement>(element.as<xaml::FrameworkElement>())
                        : nullptr;
            if (element && Shape.appliesMarkWhenLoaded)
                AddLoadedHandler(*element.as<xaml::UIElement>());
            return;
        }
        elements_[slot] = std::move(element);
    }

    void Update_(const rt::com_ptr<Row>& row, std::uint32_t phase) override {
        this->Tracking().UpdatePropertyChangedListener(
            row.template try_as<rt::INotifyPropertyChanged>(), cachedRow_, rowToken_);
        if (!row)
            return;
        for (const TemplateBinding<Row>& binding : Shape.bindings)
            Run(binding, *row, phase);
    }

    void ProcessBindings(const Object& item, std::int32_t, std::int32_t phase,
                         std::int32_t& nextPhase) override {
        nextPhase = -1;
        switch (phase) {
        case 0:
            nextPhase = 1;
            this->SetDataRoot(item);
            // From now on the list, not the root's data context, supplies the row.
            if (rt::event_token& token = this->DataContextChangedToken(); token) {
                if (auto root = root_.get())
                    root->DataContextChanged(token);
                token = {};
            }
            this->Initialized(true);
            break;
        case 1:
            xaml::XamlBindingHelper::ResumeRendering(Text(Shape.phase1Text));
            nextPhase = 2;
            break;
        case 2:
            xaml::XamlBindingHelper::ResumeRendering(Text(Shape.phase2Text));
            break;
        default:
            break;
        }
        const rt::com_ptr<Row> row = item ? item.template as<Row>() : nullptr;
        Update_(row, phase >= 0 && phase < 30 ? PhaseBit(phase) : 0);
    }

    void Recycle() override {
        ReleaseAllListeners();
        // A reused row shows none of its old texts until its phases run again.
        xaml::XamlBindingHelper::SuspendRendering(Text(Shape.phase1Text));
        xaml::XamlBindingHelper::SuspendRendering(Text(Shape.phase2Text));
    }

    void ReleaseAllListeners() override {
        this->Tracking().UpdatePropertyChangedListener(nullptr, cachedRow_, rowToken_);
    }

    void PropertyChanged(const Object& sender,
                         const rt::com_ptr<rt::IPropertyChangedEventArgs>& args) override {
        const rt::com_ptr<Row> root = this->DataRoot();
        if (!root || !rt::same_object(root, sender))
            return;
        const rt::hstring name = args->PropertyName();
        for (const TemplateBinding<Row>& binding : Shape.bindings) {
            if (!binding.followsChanges)
                continue;
            if (name.empty()) {
                Run(binding, *root, DATA_CHANGED);
            } else if (binding.source == name) {
                Run(binding, *root, DATA_CHANGED);
                return;
            }
        }
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static std::size_t SlotOf(ConnectionId id) {
        for (std::size_t i = 0; i < Shape.elements.size(); ++i)
            if (Shape.elements[i].id == id)
                return i;
        return kNone;
    }

    rt::com_ptr<xaml::UIElement> Text(ConnectionId id) const {
        const std::size_t slot = SlotOf(id);
        return slot == kNone || !elements_[slot] ? nullptr
                                                 : elements_[slot].template as<xaml::UIElement>();
    }

    // Reads the binding's source when the phase word meets its read mask and sets the target
    // when it also meets the set mask. A target that was never connected is left alone.
    void Run(const TemplateBinding<Row>& binding, Row& row, std::uint32_t phase) {
        if (!PhaseMeets(phase, binding.readMask))
            return;
        Object value = binding.read(row);
        if (!PhaseMeets(phase, binding.setMask))
            return;
        const std::size_t slot = SlotOf(binding.target);
        if (slot != kNone && elements_[slot])
            elements_[slot]->SetValue(binding.property(), value);
    }

    // The root's Loaded handler: the row's mark becomes the root's selection state. It holds
    // this object only weakly.
    void AddLoadedHandler(xaml::UIElement& root) {
        std::weak_ptr<XamlBindingsBase> weak = this->WeakSelf();
        root.Loaded(xaml::RoutedEventHandler(
            [weak](const Object& sender, const rt::com_ptr<xaml::RoutedEventArgs>& args) {
                const std::shared_ptr<XamlBindingsBase> self = weak.lock();
                if (!self)
                    return;
                if (rt::com_ptr<Row> row = static_cast<ItemTemplateBindings&>(*self).DataRoot())
                    row->ApplySelection(sender, args);
            }));
    }

    rt::weak_ref<xaml::FrameworkElement> root_;
    std::array<ElementRef, kMostElements> elements_{};
    rt::weak_ref<rt::INotifyPropertyChanged> cachedRow_;
    rt::event_token rowToken_;
};

using MainWindow_obj4_Bindings = ItemTemplateBindings<ITorrentFileItem, kFolderEntry>;
using MainWindow_obj18_Bindings = ItemTemplateBindings<ITorrentFileItem, kFileRow>;
using MainWindow_obj23_Bindings = ItemTemplateBindings<ITorrentItem, kTorrentRow>;

template <typename Row> std::vector<ConnectionId> IdsOf(const TemplateShape<Row>& shape) {
    std::vector<ConnectionId> ids;
    for (const TemplateElement& element : shape.elements)
        ids.push_back(element.id);
    for (const TemplateBinding<Row>& binding : shape.bindings)
        ids.push_back(binding.target);
    ids.push_back(shape.phase1Text);
    ids.push_back(shape.phase2Text);
    return ids;
}

} // namespace

std::vector<ConnectionId> ConnectionIdsOfItemTemplate(ConnectionId root) {
    switch (root) {
    case Id::FolderEntryRoot:
        return IdsOf(kFolderEntry);
    case Id::FileRowRoot:
        return IdsOf(kFileRow);
    case Id::TorrentRowRoot:
        return IdsOf(kTorrentRow);
    default:
        return {};
    }
}

std::shared_ptr<XamlBindingsBase> MakeItemTemplateBindings(std::int32_t rootId) {
    switch (rootId) {
    case NumberOf(Id::FolderEntryRoot):
        return MakeBindings<MainWindow_obj4_Bindings>();
    case NumberOf(Id::FileRowRoot):
        return MakeBindings<MainWindow_obj18_Bindings>();
    case NumberOf(Id::TorrentRowRoot):
        return MakeBindings<MainWindow_obj23_Bindings>();
    default:
        return nullptr;
    }
}

} // namespace markup
