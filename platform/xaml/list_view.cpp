#include "xaml/list_view.h"

#include "xaml/first_failure.h"
#include "xaml/presenter.h"

#include <algorithm>

namespace xaml {

namespace {
// A component that keeps asking for further phases is cut off here.
constexpr std::int32_t kLastPhase = 29;
} // namespace

ListViewBase::ListViewBase() = default;

ListViewBase::~ListViewBase() {
    // A failing Unloaded handler has nobody to report to from here.
    for (auto& realized : m_realized)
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
    while (!m_recycled.empty()) {
        Realized reused = std::move(m_recycled.back());
        m_recycled.pop_back();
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

void ListViewBase::Recycle(Realized& realized) {
    if (!realized.owned)
        return;
    FirstFailure failure;
    if (realized.component)
        failure.Run([&] { realized.component->Recycle(); });
    else if (realized.extension)
        failure.Run([&] { realized.extension->ResetTemplate(); });
    if (realized.container)
        failure.Run([&] { ReleaseChild(realized.container.get()); });
    realized.item = nullptr;
    realized.nextPhase = -1;
    if (realized.reusable)
        m_recycled.push_back(std::move(realized));
    failure.Rethrow();
}

void ListViewBase::RecycleAll() {
    auto realized = std::move(m_realized);
    m_realized.clear();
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

void ListViewBase::RunPhases(const std::vector<std::uint32_t>& indexes) {
    auto keepAlive = get_strong();
    // A row whose bindings or Loaded handler fail does not keep the other rows
    // from being shown.
    FirstFailure failure;
    for (std::uint32_t index : indexes)
        failure.Run([&] { m_realized[index].nextPhase = RunPhase(m_realized[index], index, 0); });
    for (std::uint32_t index : indexes) {
        Realized& realized = m_realized[index];
        if (realized.container && realized.owned) {
            // Plain data reaches the template through the data context; a
            // compiled template has taken its item in phase 0 already.
            if (!rt::same_object(realized.item, realized.container->AsInspectable()))
                failure.Run([&] { realized.container->DataContext(realized.item); });
            failure.Run([&] { AdoptChild(realized.container.get()); });
        }
    }
    for (std::int32_t phase = 1; phase <= kLastPhase; ++phase) {
        bool any = false;
        for (std::uint32_t index : indexes) {
            Realized& realized = m_realized[index];
            if (realized.nextPhase != phase)
                continue;
            any = true;
            realized.nextPhase = -1;
            failure.Run([&] { realized.nextPhase = RunPhase(realized, index, phase); });
        }
        if (!any && std::none_of(indexes.begin(), indexes.end(),
                                 [&](std::uint32_t i) { return m_realized[i].nextPhase > phase; }))
            break;
    }
    NotifyPresenter([&](Presenter& p) { p.OnTreeChanged(*this); });
    failure.Rethrow();
}

void ListViewBase::RealizeAt(std::uint32_t index) {
    m_realized.insert(m_realized.begin() + index, MakeContainer(ItemAt(index)));
    RunPhases({index});
}

void ListViewBase::OnItemsChanged(rt::CollectionChange change, std::uint32_t index) {
    Selector::OnItemsChanged(change, index);
    const std::uint32_t count = ItemCount();
    // Rows taken away whose Unloaded handler fails still make room for the new.
    FirstFailure failure;
    switch (change) {
    case rt::CollectionChange::ItemInserted:
        if (index <= m_realized.size() && m_realized.size() + 1 == count) {
            RealizeAt(index);
            return;
        }
        break;
    case rt::CollectionChange::ItemRemoved:
        if (index < m_realized.size() && m_realized.size() == count + 1) {
            Realized removed = std::move(m_realized[index]);
            m_realized.erase(m_realized.begin() + index);
            failure.Run([&] { Recycle(removed); });
            NotifyPresenter([&](Presenter& p) { p.OnTreeChanged(*this); });
            failure.Rethrow();
            return;
        }
        break;
    case rt::CollectionChange::ItemChanged:
        if (index < m_realized.size() && m_realized.size() == count) {
            Realized replaced = std::move(m_realized[index]);
            m_realized.erase(m_realized.begin() + index);
            failure.Run([&] { Recycle(replaced); });
            failure.Run([&] { RealizeAt(index); });
            failure.Rethrow();
            return;
        }
        break;
    case rt::CollectionChange::Reset:
        break;
    }
    // Reset (or a change that does not fit what is realised): all again.
    failure.Run([&] { RecycleAll(); });
    std::vector<std::uint32_t> indexes;
    for (std::uint32_t i = 0; i < count; ++i) {
        m_realized.push_back(MakeContainer(ItemAt(i)));
        indexes.push_back(i);
    }
    failure.Run([&] { RunPhases(indexes); });
    failure.Rethrow();
}

rt::com_ptr<SelectorItem> ListViewBase::ContainerFromIndex(std::uint32_t index) {
    return index < m_realized.size() ? m_realized[index].container : nullptr;
}

std::int32_t ListViewBase::IndexFromContainer(const DependencyObject& container) {
    for (const DependencyObject* node = &container; node; node = node->LogicalParent())
        for (std::size_t i = 0; i < m_realized.size(); ++i)
            if (m_realized[i].container.get() == node)
                return static_cast<std::int32_t>(i);
    return -1;
}

void ListViewBase::ClickItem(std::uint32_t index) {
    if (!IsItemClickEnabled() || !IsEnabled() || index >= ItemCount())
        return;
    auto keepAlive = get_strong();
    auto sender = AsInspectable();
    m_itemClick(sender, rt::make_self<ItemClickEventArgs>(ItemAt(index)));
}

void ListViewBase::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    Selector::ForEachLogicalChild(visit);
    for (const auto& realized : m_realized)
        if (realized.owned && realized.container && realized.container->LogicalParent() == this)
            visit(*realized.container);
}

} // namespace xaml
