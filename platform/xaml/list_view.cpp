#include "xaml/list_view.h"

#include "xaml/first_failure.h"
#include "xaml/presenter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace xaml {

namespace {
// A component that keeps asking for further phases is cut off here.
constexpr std::int32_t kLastPhase = 29;
// Until the presenter reports them: the view of a typical window, and an item
// of one line of text.
constexpr double kDefaultViewportHeight = 720;
constexpr double kDefaultItemExtent = 32;
// Realised beyond the view, above and below, in views.
constexpr double kBufferViewports = 0.5;
// Containers kept for reuse even when fewer are realised.
constexpr std::size_t kRecycledKept = 16;
} // namespace

ListViewBase::ListViewBase() = default;

ListViewBase::~ListViewBase() {
    // A failing Unloaded handler has nobody to report to from here.
    for (auto& realized : realized_)
        if (realized.owned && realized.container)
            FirstFailure().Run([&] { ReleaseChild(realized.container.get()); });
}

ListViewBase::Realized ListViewBase::MakeContainer(const rt::com_ptr<rt::IInspectable>& item) {
    Realized realized;
    realized.item = item;
    // An item that is a selectable element is its own container.
    if (auto own = rt::unbox_value_or<rt::com_ptr<SelectorItem>>(item, nullptr)) {
        realized.container = own;
        realized.root = own;
        realized.owned = own->LogicalParent() == nullptr;
        return realized;
    }
    // A container made for an earlier item by the same template is reused.
    const rt::com_ptr<DataTemplate> itemTemplate = ItemTemplate();
    while (!recycled_.empty()) {
        Realized reused = std::move(recycled_.back());
        recycled_.pop_back();
        if (reused.madeBy == itemTemplate) {
            reused.item = item;
            return reused;
        }
    }
    realized.reusable = true;
    realized.madeBy = itemTemplate;
    if (itemTemplate)
        realized.root = itemTemplate->LoadContent();
    if (auto rootItem = rt::unbox_value_or<rt::com_ptr<SelectorItem>>(
            realized.root ? realized.root->AsInspectable() : nullptr, nullptr)) {
        realized.container = rootItem;
    } else {
        realized.container = rt::make_self<ListViewItem>();
        if (realized.root)
            realized.container->Content(realized.root->AsInspectable());
    }
    if (realized.root) {
        realized.component = XamlBindingHelper::GetDataTemplateComponent(realized.root);
        if (auto element = realized.root.try_as<FrameworkElement>())
            realized.extension = DataTemplate::GetExtensionInstance(element);
    }
    return realized;
}

namespace {

// While it lives, the rows that a change recycles and realise again run their phases in one
// rendering batch: a row's part that a later phase fills is held back at its recycling and
// resumed in that phase, and the presenter shows the outcome once.
class RenderingBatch {
  public:
    RenderingBatch() {
        NotifyPresenter([](Presenter& p) { p.OnRenderingBatchBegun(); });
    }
    ~RenderingBatch() {
        NotifyPresenter([](Presenter& p) { p.OnRenderingBatchEnded(); });
    }
    RenderingBatch(const RenderingBatch&) = delete;
    RenderingBatch& operator=(const RenderingBatch&) = delete;
};

} // namespace

void ListViewBase::Recycle(Realized& realized) {
    // An item that is its own container and a child of Items stays as it is.
    Realized taken = std::exchange(realized, Realized{});
    if (!taken.owned || !taken.container)
        return;
    FirstFailure failure;
    if (taken.component)
        failure.Run([&] { taken.component->Recycle(); });
    else if (taken.extension)
        failure.Run([&] { taken.extension->ResetTemplate(); });
    failure.Run([&] { ReleaseChild(taken.container.get()); });
    taken.item = nullptr;
    taken.nextPhase = -1;
    if (taken.reusable)
        recycled_.push_back(std::move(taken));
    failure.Rethrow();
}

void ListViewBase::RecycleAll() {
    auto realized = std::move(realized_);
    realized_.clear();
    FirstFailure failure;
    for (auto& entry : realized)
        failure.Run([&] { Recycle(entry); });
    failure.Rethrow();
}

std::int32_t ListViewBase::RunPhase(Realized& realized, std::uint32_t index, std::int32_t phase) {
    const auto itemIndex = static_cast<std::int32_t>(index);
    std::int32_t next = -1;
    if (realized.component) {
        realized.component->ProcessBindings(realized.item, itemIndex, phase, next);
    } else if (realized.extension) {
        next = realized.extension->ProcessBindings(rt::make_self<ContainerContentChangingEventArgs>(
            realized.container, realized.item, itemIndex, static_cast<std::uint32_t>(phase),
            false));
    }
    return next > phase && next <= kLastPhase ? next : -1;
}

void ListViewBase::RunPhases(const std::vector<std::size_t>& positions) {
    auto keepAlive = get_strong();
    const std::uint32_t first = first_;
    auto indexOf = [first](std::size_t position) {
        return first + static_cast<std::uint32_t>(position);
    };
    // A row whose bindings or Loaded handler fail does not keep the other rows
    // from being shown.
    FirstFailure failure;
    for (std::size_t position : positions)
        failure.Run([&] {
            realized_[position].nextPhase = RunPhase(realized_[position], indexOf(position), 0);
        });
    for (std::size_t position : positions) {
        Realized& realized = realized_[position];
        if (realized.container && realized.owned) {
            // Plain data reaches the template through the data context; a
            // compiled template has taken its item in phase 0 already.
            if (!rt::same_object(realized.item, realized.container->AsInspectable()))
                failure.Run([&] { realized.container->DataContext(realized.item); });
            failure.Run([&] { AdoptChild(realized.container.get()); });
        }
    }
    for (std::int32_t phase = 1; phase <= kLastPhase; ++phase) {
        bool later = false;
        for (std::size_t position : positions) {
            Realized& realized = realized_[position];
            if (realized.nextPhase > phase)
                later = true;
            if (realized.nextPhase != phase)
                continue;
            realized.nextPhase = -1;
            failure.Run([&] { realized.nextPhase = RunPhase(realized, indexOf(position), phase); });
            if (realized.nextPhase > phase)
                later = true;
        }
        if (!later)
            break;
    }
    failure.Rethrow();
}

double ListViewBase::ViewportHeight() const {
    return viewportHeight_ > 0 ? viewportHeight_ : kDefaultViewportHeight;
}

double ListViewBase::ItemExtent() const {
    return itemExtent_ > 0 ? itemExtent_ : kDefaultItemExtent;
}

double ListViewBase::ExtentHeight() {
    return ItemCount() * ItemExtent();
}

std::pair<std::uint32_t, std::uint32_t> ListViewBase::WantedRange(bool buffered) {
    const std::uint32_t count = ItemCount();
    const double extent = ItemExtent();
    const double height = ViewportHeight();
    // A list that became shorter shows its end.
    offset_ = std::clamp(offset_, 0.0, std::max(0.0, count * extent - height));
    const double buffer = buffered ? height * kBufferViewports : 0.0;
    const double top = std::max(0.0, offset_ - buffer);
    const double bottom = offset_ + height + buffer;
    const auto clampIndex = [count](double value) {
        return static_cast<std::uint32_t>(std::min<double>(count, std::max(0.0, value)));
    };
    return {clampIndex(std::floor(top / extent)), clampIndex(std::ceil(bottom / extent))};
}

bool ListViewBase::Reconcile(bool buffered) {
    const RenderingBatch batch;
    const auto [first, last] = WantedRange(buffered);
    bufferPending_ = !buffered && WantedRange(/*buffered=*/true) != std::pair{first, last};
    bool changed = false;
    // Rows taken away whose Unloaded handler fails still make room for the new.
    FirstFailure failure;
    const auto end = [this] { return first_ + static_cast<std::uint32_t>(realized_.size()); };
    if (realized_.empty() || last <= first_ || first >= end()) {
        changed = !realized_.empty();
        failure.Run([&] { RecycleAll(); });
        first_ = first;
    }
    // What left the range goes first, so that what enters it can reuse it.
    std::size_t front = 0;
    for (; first_ + front < first && front < realized_.size(); ++front)
        failure.Run([&] { Recycle(realized_[front]); });
    realized_.erase(realized_.begin(), realized_.begin() + static_cast<std::ptrdiff_t>(front));
    first_ += static_cast<std::uint32_t>(front);
    while (!realized_.empty() && end() > last) {
        failure.Run([&] { Recycle(realized_.back()); });
        realized_.pop_back();
        changed = true;
    }
    changed = changed || front > 0;
    if (first_ > first) {
        realized_.insert(realized_.begin(), first_ - first, Realized{});
        first_ = first;
    }
    if (end() < last)
        realized_.resize(last - first_);

    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < realized_.size(); ++position) {
        if (realized_[position].container)
            continue;
        const std::uint32_t index = first_ + static_cast<std::uint32_t>(position);
        failure.Run([&] { realized_[position] = MakeContainer(ItemAt(index)); });
        if (realized_[position].container)
            positions.push_back(position);
        changed = true;
    }
    if (!positions.empty())
        failure.Run([&] { RunPhases(positions); });
    // No more containers wait than are shown (or a few): a view that shrank,
    // or rows measured smaller than estimated, leave no pile behind.
    // (Not before the buffer of a new collection took its share.)
    const std::size_t kept = std::max(kRecycledKept, realized_.size());
    if (buffered && recycled_.size() > kept) {
        recycled_.resize(kept);
        changed = true;
    }
    failure.Rethrow();
    return changed;
}

void ListViewBase::NotifyRealizationChanged() {
    NotifyPresenter([&](Presenter& p) { p.OnTreeChanged(*this); });
}

void ListViewBase::OnItemsChanged(rt::CollectionChange change, std::uint32_t index) {
    Selector::OnItemsChanged(change, index);
    const std::uint32_t count = ItemCount();
    const auto end = first_ + static_cast<std::uint32_t>(realized_.size());
    FirstFailure failure;
    std::optional<RenderingBatch> batch(std::in_place);
    // The realised entries follow the items they show; Reconcile then fits the
    // range to the view again.
    switch (change) {
    case rt::CollectionChange::ItemInserted:
        if (index >= count)
            change = rt::CollectionChange::Reset;
        else if (index < first_)
            ++first_;
        else if (index <= end)
            realized_.insert(realized_.begin() + (index - first_), Realized{});
        break;
    case rt::CollectionChange::ItemRemoved:
        if (index > count)
            change = rt::CollectionChange::Reset;
        else if (index < first_)
            --first_;
        else if (index < end) {
            Realized removed = std::move(realized_[index - first_]);
            realized_.erase(realized_.begin() + (index - first_));
            failure.Run([&] { Recycle(removed); });
        }
        break;
    case rt::CollectionChange::ItemChanged:
        if (index >= count)
            change = rt::CollectionChange::Reset;
        else if (index >= first_ && index < end)
            failure.Run([&] { Recycle(realized_[index - first_]); });
        break;
    case rt::CollectionChange::Reset:
        break;
    }
    const bool reset = change == rt::CollectionChange::Reset;
    if (reset)
        failure.Run([&] { RecycleAll(); });
    failure.Run([&] { Reconcile(/*buffered=*/!reset); });
    batch.reset(); // the rows' parts show as they end up before the rows are placed
    // The extent changed with the count even when no realised item did.
    NotifyRealizationChanged();
    failure.Rethrow();
}

void ListViewBase::OnPropertyValueChanged(const DependencyProperty& property,
                                          const rt::com_ptr<rt::IInspectable>& oldValue,
                                          const rt::com_ptr<rt::IInspectable>& newValue) {
    // Rows of another template may be of another height: measured again.
    if (&property == ItemTemplateProperty().get())
        itemExtent_ = 0;
    Selector::OnPropertyValueChanged(property, oldValue, newValue);
}

void ListViewBase::SetViewport(double offset, double height) {
    if (!std::isfinite(offset) || !std::isfinite(height))
        return;
    if (offset == offset_ && height == viewportHeight_)
        return;
    offset_ = std::max(0.0, offset);
    viewportHeight_ = std::max(0.0, height);
    auto keepAlive = get_strong();
    if (Reconcile())
        NotifyRealizationChanged();
}

void ListViewBase::RealizeBuffer() {
    if (!bufferPending_)
        return;
    auto keepAlive = get_strong();
    if (Reconcile())
        NotifyRealizationChanged();
}

void ListViewBase::SetItemExtent(double height) {
    if (!std::isfinite(height) || height < 1 || height == itemExtent_)
        return;
    // The same items stay at the top of the view.
    offset_ = offset_ / ItemExtent() * height;
    itemExtent_ = height;
    auto keepAlive = get_strong();
    Reconcile();
    NotifyRealizationChanged();
}

void ListViewBase::ForEachRecycledContainer(const std::function<void(SelectorItem&)>& visit) const {
    for (const auto& recycled : recycled_)
        if (recycled.container)
            visit(*recycled.container);
}

rt::com_ptr<SelectorItem> ListViewBase::ContainerFromIndex(std::uint32_t index) {
    if (index < first_ || index - first_ >= realized_.size())
        return nullptr;
    return realized_[index - first_].container;
}

std::int32_t ListViewBase::IndexFromContainer(const DependencyObject& container) {
    for (const DependencyObject* node = &container; node; node = node->LogicalParent())
        for (std::size_t i = 0; i < realized_.size(); ++i)
            if (realized_[i].container.get() == node)
                return static_cast<std::int32_t>(first_ + i);
    return -1;
}

void ListViewBase::ClickItem(std::uint32_t index) {
    if (!IsItemClickEnabled() || !IsEnabled() || index >= ItemCount())
        return;
    auto keepAlive = get_strong();
    auto sender = AsInspectable();
    itemClick_(sender, rt::make_self<ItemClickEventArgs>(ItemAt(index)));
}

void ListViewBase::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Selector::ForEachLogicalChild(visit);
    for (const auto& realized : realized_)
        if (realized.owned && realized.container && realized.container->LogicalParent() == this)
            visit(*realized.container);
}

} // namespace xaml
