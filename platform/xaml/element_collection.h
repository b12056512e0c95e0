// A collection that holds an object's children (panel children, menu items,
// navigation items): a vector of the runtime's kind whose changes make each
// item that is a DependencyObject a logical child of the owner, and tell the
// owner and the presenter which child changed (or that all did), so that one
// insert, removal or replacement costs one child's work.
#pragma once

#include "xaml/dependency_object.h"
#include "xaml/first_failure.h"
#include "xaml/presenter.h"

#include "rt/collections.h"

#include <functional>
#include <vector>

namespace xaml {

template <typename T>
class ElementCollection final
    : public rt::implements<ElementCollection<T>, rt::IObservableVector<T>> {
  public:
    using Changed = std::function<void(rt::CollectionChange change, std::uint32_t index)>;

    explicit ElementCollection(DependencyObject* owner, Changed changed = nullptr)
        : owner_(owner), changed_(std::move(changed)) {}

    // The owner is going away: the items lose their parent link to it.
    void DetachOwner() {
        // Called from the owner's destructor: a failure has nobody to go to.
        FirstFailure ignored;
        ReleaseAll(items_, ignored);
        owner_ = nullptr;
        changed_ = nullptr;
    }

    rt::com_ptr<rt::IIterator<T>> First() override {
        return rt::make<rt::detail::vector_iterator<T>>(
            rt::com_ptr<rt::IVector<T>>(this->get_strong()));
    }
    T GetAt(std::uint32_t index) override {
        Check(index, Count());
        return items_[index];
    }
    std::uint32_t Size() override { return Count(); }
    bool IndexOf(const T& value, std::uint32_t& index) override {
        for (std::uint32_t i = 0; i < Count(); ++i)
            if (rt::detail::equal_items(items_[i], value)) {
                index = i;
                return true;
            }
        index = 0;
        return false;
    }
    void SetAt(std::uint32_t index, const T& value) override {
        Check(index, Count());
        FirstFailure failure;
        T replaced = std::exchange(items_[index], value);
        failure.Run([&] { ReleaseItem(replaced); });
        failure.Run([&] { AdoptItem(value); });
        Notify(rt::CollectionChange::ItemChanged, index);
        failure.Rethrow();
    }
    void InsertAt(std::uint32_t index, const T& value) override {
        Check(index, Count() + 1);
        items_.insert(items_.begin() + index, value);
        FirstFailure failure;
        failure.Run([&] { AdoptItem(value); });
        Notify(rt::CollectionChange::ItemInserted, index);
        failure.Rethrow();
    }
    void RemoveAt(std::uint32_t index) override {
        Check(index, Count());
        T removed = items_[index];
        items_.erase(items_.begin() + index);
        FirstFailure failure;
        failure.Run([&] { ReleaseItem(removed); });
        Notify(rt::CollectionChange::ItemRemoved, index);
        failure.Rethrow();
    }
    void Append(const T& value) override { InsertAt(Count(), value); }
    void RemoveAtEnd() override {
        if (items_.empty())
            rt::throw_hresult(rt::E_BOUNDS);
        RemoveAt(Count() - 1);
    }
    void Clear() override {
        auto removed = std::move(items_);
        items_.clear();
        FirstFailure failure;
        ReleaseAll(removed, failure);
        Notify(rt::CollectionChange::Reset, 0);
        failure.Rethrow();
    }
    void ReplaceAll(const std::vector<T>& values) override {
        auto removed = std::move(items_);
        items_ = values;
        FirstFailure failure;
        ReleaseAll(removed, failure);
        for (const auto& item : items_)
            failure.Run([&] { AdoptItem(item); });
        Notify(rt::CollectionChange::Reset, 0);
        failure.Rethrow();
    }
    rt::event_token VectorChanged(const rt::VectorChangedEventHandler<T>& handler) override {
        return vectorChanged_.add(handler);
    }
    void VectorChanged(rt::event_token token) noexcept override { vectorChanged_.remove(token); }

    // The items as they are now (for walking without the interface).
    const std::vector<T>& Items() const { return items_; }
    // Calls `visit` for every item that is a DependencyObject.
    void VisitChildren(const std::function<void(DependencyObject&)>& visit) const {
        for (const auto& item : items_)
            if (DependencyObject* child = AsObject(item))
                visit(*child);
    }

  private:
    std::uint32_t Count() const { return static_cast<std::uint32_t>(items_.size()); }
    static void Check(std::uint32_t index, std::uint32_t limit) {
        if (index >= limit)
            rt::throw_hresult(rt::E_BOUNDS);
    }
    static DependencyObject* AsObject(const T& item) {
        if (!item)
            return nullptr;
        if constexpr (std::is_base_of_v<DependencyObject, typename T::type>)
            return item.get();
        else
            return rt::get_self<DependencyObject>(item);
    }
    void AdoptItem(const T& item) {
        if (owner_)
            if (DependencyObject* child = AsObject(item))
                owner_->AdoptChild(child);
    }
    void ReleaseItem(const T& item) {
        if (owner_)
            if (DependencyObject* child = AsObject(item))
                owner_->ReleaseChild(child);
    }
    // Last first: the owner finds each child at the end of its own list, so
    // releasing N children costs N steps rather than N squared.
    void ReleaseAll(const std::vector<T>& items, FirstFailure& failure) {
        for (auto item = items.rbegin(); item != items.rend(); ++item)
            failure.Run([&] { ReleaseItem(*item); });
    }
    void Notify(rt::CollectionChange change, std::uint32_t index) {
        if (changed_)
            changed_(change, index);
        if (owner_)
            NotifyPresenter(
                [&](Presenter& p) { p.OnChildrenChanged(*owner_, this, change, index); });
        if (!vectorChanged_.empty())
            vectorChanged_(rt::com_ptr<rt::IObservableVector<T>>(this->get_strong()),
                           rt::com_ptr<rt::IVectorChangedEventArgs>(
                               rt::make<rt::detail::vector_changed_args>(change, index)));
    }

    DependencyObject* owner_;
    Changed changed_;
    std::vector<T> items_;
    rt::event<rt::VectorChangedEventHandler<T>> vectorChanged_;
};

template <typename T> using ElementCollectionRef = rt::com_ptr<ElementCollection<T>>;
using ObjectCollection = ElementCollection<rt::com_ptr<rt::IInspectable>>;

} // namespace xaml
