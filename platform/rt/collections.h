// Collections: IIterable/IIterator, IVector, IObservableVector with its
// VectorChanged event, IMap, and the single-threaded implementations
// (single_threaded_observable_vector, single_threaded_vector,
// single_threaded_map). A vector reference works in a range-for loop.
//
// IObservableVector<T> derives from IVector<T>, which derives from
// IIterable<T> (each names the next as its base_interface), so an object that
// lists IObservableVector<T> answers all three.
#pragma once

#include "rt/boxing.h"
#include "rt/event.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace rt {

template <typename T> struct IIterator : IInspectable {
    static constexpr guid iid = guid_from_name(detail::type_signature<IIterator<T>>());
    // The current item; fails with E_BOUNDS past the end.
    virtual T Current() = 0;
    virtual bool HasCurrent() = 0;
    // Moves on; returns whether there is a current item afterwards.
    virtual bool MoveNext() = 0;

  protected:
    ~IIterator() = default;
};

template <typename T> struct IIterable : IInspectable {
    static constexpr guid iid = guid_from_name(detail::type_signature<IIterable<T>>());
    virtual com_ptr<IIterator<T>> First() = 0;

  protected:
    ~IIterable() = default;
};

template <typename T> struct IVector : IIterable<T> {
    static constexpr guid iid = guid_from_name(detail::type_signature<IVector<T>>());
    using base_interface = IIterable<T>;
    using value_type = T;

    // Index errors fail with E_BOUNDS (InsertAt accepts the size as index).
    virtual T GetAt(std::uint32_t index) = 0;
    virtual std::uint32_t Size() = 0;
    // Whether the value is in the vector, and its first index.
    virtual bool IndexOf(const T& value, std::uint32_t& index) = 0;
    virtual void SetAt(std::uint32_t index, const T& value) = 0;
    virtual void InsertAt(std::uint32_t index, const T& value) = 0;
    virtual void RemoveAt(std::uint32_t index) = 0;
    virtual void Append(const T& value) = 0;
    virtual void RemoveAtEnd() = 0;
    virtual void Clear() = 0;
    virtual void ReplaceAll(const std::vector<T>& values) = 0;

  protected:
    ~IVector() = default;
};

enum class CollectionChange : std::int32_t {
    Reset = 0,
    ItemInserted = 1,
    ItemRemoved = 2,
    ItemChanged = 3,
};

struct IVectorChangedEventArgs : IInspectable {
    static constexpr guid iid =
        guid_from_name("Windows.Foundation.Collections.IVectorChangedEventArgs");
    static constexpr std::u16string_view interface_name =
        u"Windows.Foundation.Collections.IVectorChangedEventArgs";
    virtual rt::CollectionChange CollectionChange() = 0;
    // The index of the changed item (0 for Reset).
    virtual std::uint32_t Index() = 0;

  protected:
    ~IVectorChangedEventArgs() = default;
};

template <typename T> struct IObservableVector;

template <typename T>
using VectorChangedEventHandler =
    delegate<com_ptr<IObservableVector<T>>, com_ptr<IVectorChangedEventArgs>>;

template <typename T> struct IObservableVector : IVector<T> {
    static constexpr guid iid = guid_from_name(detail::type_signature<IObservableVector<T>>());
    using base_interface = IVector<T>;

    virtual event_token VectorChanged(const VectorChangedEventHandler<T>& handler) = 0;
    virtual void VectorChanged(event_token token) noexcept = 0;

  protected:
    ~IObservableVector() = default;
};

template <typename K, typename V> struct IMap : IInspectable {
    static constexpr guid iid = guid_from_name(detail::type_signature<IMap<K, V>>());
    // The value of a key; fails with E_BOUNDS when the key is missing.
    virtual V Lookup(const K& key) = 0;
    virtual std::uint32_t Size() = 0;
    virtual bool HasKey(const K& key) = 0;
    // Inserts or replaces; returns true when an existing entry was replaced.
    virtual bool Insert(const K& key, const V& value) = 0;
    // Fails with E_BOUNDS when the key is missing.
    virtual void Remove(const K& key) = 0;
    virtual void Clear() = 0;

  protected:
    ~IMap() = default;
};

namespace detail {

// Whether two boxed values or objects are equal: the same object, or boxes of
// the same scalar or string type holding equal values.
bool same_value(const com_ptr<IInspectable>& a, const com_ptr<IInspectable>& b);

template <typename T> bool equal_items(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, com_ptr<IInspectable>>)
        return same_value(a, b);
    else if constexpr (requires { same_object(a, b); })
        return same_object(a, b);
    else
        return a == b;
}

class vector_changed_args final
    : public implements<vector_changed_args, IVectorChangedEventArgs, no_module_lock> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Windows.Foundation.Collections.IVectorChangedEventArgs";
    vector_changed_args(rt::CollectionChange change, std::uint32_t index)
        : change_(change), index_(index) {}
    rt::CollectionChange CollectionChange() override { return change_; }
    std::uint32_t Index() override { return index_; }

  private:
    rt::CollectionChange change_;
    std::uint32_t index_;
};

// Iterates a vector by index, holding it alive.
template <typename T>
class vector_iterator final : public implements<vector_iterator<T>, IIterator<T>> {
  public:
    explicit vector_iterator(com_ptr<IVector<T>> vector) : vector_(std::move(vector)) {}
    T Current() override { return vector_->GetAt(index_); }
    bool HasCurrent() override { return index_ < vector_->Size(); }
    bool MoveNext() override {
        if (index_ < vector_->Size())
            ++index_;
        return HasCurrent();
    }

  private:
    com_ptr<IVector<T>> vector_;
    std::uint32_t index_ = 0;
};

// The vector behind single_threaded_vector and single_threaded_observable_vector.
template <typename T, typename Interface>
class vector_object final : public implements<vector_object<T, Interface>, Interface> {
  public:
    static constexpr bool observable = std::is_same_v<Interface, IObservableVector<T>>;

    explicit vector_object(std::vector<T> values) : values_(std::move(values)) {}

    com_ptr<IIterator<T>> First() override {
        return make<vector_iterator<T>>(com_ptr<IVector<T>>(this->get_strong()));
    }
    T GetAt(std::uint32_t index) override {
        check_index(index, size());
        return values_[index];
    }
    std::uint32_t Size() override { return size(); }
    bool IndexOf(const T& value, std::uint32_t& index) override {
        for (std::uint32_t i = 0; i < size(); ++i)
            if (equal_items(values_[i], value)) {
                index = i;
                return true;
            }
        index = 0;
        return false;
    }
    void SetAt(std::uint32_t index, const T& value) override {
        check_index(index, size());
        values_[index] = value;
        changed(CollectionChange::ItemChanged, index);
    }
    void InsertAt(std::uint32_t index, const T& value) override {
        check_index(index, size() + 1);
        values_.insert(values_.begin() + index, value);
        changed(CollectionChange::ItemInserted, index);
    }
    void RemoveAt(std::uint32_t index) override {
        check_index(index, size());
        values_.erase(values_.begin() + index);
        changed(CollectionChange::ItemRemoved, index);
    }
    void Append(const T& value) override {
        values_.push_back(value);
        changed(CollectionChange::ItemInserted, size() - 1);
    }
    void RemoveAtEnd() override {
        if (values_.empty())
            throw_hresult(E_BOUNDS);
        values_.pop_back();
        changed(CollectionChange::ItemRemoved, size());
    }
    void Clear() override {
        values_.clear();
        changed(CollectionChange::Reset, 0);
    }
    void ReplaceAll(const std::vector<T>& values) override {
        values_ = values;
        changed(CollectionChange::Reset, 0);
    }

    // IObservableVector's event (unused by a plain vector).
    event_token VectorChanged(const VectorChangedEventHandler<T>& handler) {
        return changed_.add(handler);
    }
    void VectorChanged(event_token token) noexcept { changed_.remove(token); }

  private:
    std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(values_.size()); }
    static void check_index(std::uint32_t index, std::uint32_t limit) {
        if (index >= limit)
            throw_hresult(E_BOUNDS);
    }
    void changed(CollectionChange change, std::uint32_t index) {
        if constexpr (observable) {
            if (!changed_.empty())
                changed_(
                    com_ptr<IObservableVector<T>>(this->get_strong()),
                    com_ptr<IVectorChangedEventArgs>(make<vector_changed_args>(change, index)));
        }
    }

    std::vector<T> values_;
    event<VectorChangedEventHandler<T>> changed_;
};

template <typename K, typename V>
class map_object final : public implements<map_object<K, V>, IMap<K, V>> {
  public:
    V Lookup(const K& key) override { return entries_[position(key, /*required=*/true)].second; }
    std::uint32_t Size() override { return static_cast<std::uint32_t>(entries_.size()); }
    bool HasKey(const K& key) override {
        return position(key, /*required=*/false) < entries_.size();
    }
    bool Insert(const K& key, const V& value) override {
        const std::size_t at = position(key, /*required=*/false);
        if (at < entries_.size()) {
            entries_[at].second = value;
            return true;
        }
        entries_.emplace_back(key, value);
        return false;
    }
    void Remove(const K& key) override {
        entries_.erase(entries_.begin() +
                       static_cast<std::ptrdiff_t>(position(key, /*required=*/true)));
    }
    void Clear() override { entries_.clear(); }

  private:
    std::size_t position(const K& key, bool required) const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (equal_items(entries_[i].first, key))
                return i;
        if (required)
            throw_hresult(E_BOUNDS);
        return entries_.size();
    }

    std::vector<std::pair<K, V>> entries_; // in insertion order
};

// Index-based iteration of a vector reference, for range-for.
template <typename T> class vector_range_iterator {
  public:
    vector_range_iterator(IVector<T>* vector, std::uint32_t index)
        : vector_(vector), index_(index) {}
    T operator*() const { return vector_->GetAt(index_); }
    vector_range_iterator& operator++() {
        ++index_;
        return *this;
    }
    bool operator==(const vector_range_iterator& other) const { return index_ == other.index_; }

  private:
    IVector<T>* vector_;
    std::uint32_t index_;
};

} // namespace detail

// Parts for collections of other layers: value/identity equality of items,
// the index-based iterator of a vector, the change arguments.
using detail::equal_items;
using detail::same_value;
using detail::vector_changed_args;
using detail::vector_iterator;

template <typename T>
com_ptr<IObservableVector<T>> single_threaded_observable_vector(std::vector<T> values = {}) {
    return make<detail::vector_object<T, IObservableVector<T>>>(std::move(values));
}

template <typename T> com_ptr<IVector<T>> single_threaded_vector(std::vector<T> values = {}) {
    return make<detail::vector_object<T, IVector<T>>>(std::move(values));
}

// A map keeping its entries in insertion order; keys that are boxed values
// compare by value, objects by identity.
template <typename K = com_ptr<IInspectable>, typename V = com_ptr<IInspectable>>
com_ptr<IMap<K, V>> single_threaded_map() {
    return make<detail::map_object<K, V>>();
}

// range-for over a vector reference (any interface deriving from IVector<T>).
template <typename I>
requires std::is_base_of_v<IVector<typename I::value_type>, I>
    detail::vector_range_iterator<typename I::value_type> begin(const com_ptr<I>& vector) {
    return {vector.get(), 0};
}
template <typename I>
requires std::is_base_of_v<IVector<typename I::value_type>, I>
    detail::vector_range_iterator<typename I::value_type> end(const com_ptr<I>& vector) {
    return {vector.get(), vector ? vector->Size() : 0};
}

} // namespace rt
