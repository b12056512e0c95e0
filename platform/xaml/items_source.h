// A list's items source seen without its element type: the size, the items as
// objects and the change notifications of any IVector<T> / IObservableVector<T>
// whose T is registered (objects, strings, and every T that a typed
// ItemsSource(...) call or RegisterItemsSourceType<T>() has named).
#pragma once

#include "rt/rt.h"

#include "rt/collections.h"

#include <functional>
#include <memory>

namespace xaml {

class ItemsSourceView {
  public:
    using Changed = std::function<void(rt::CollectionChange change, std::uint32_t index)>;
    virtual ~ItemsSourceView() = default;
    virtual std::uint32_t Size() = 0;
    virtual rt::com_ptr<rt::IInspectable> GetAt(std::uint32_t index) = 0;
    // Follows the source's changes until the view is destroyed (nothing for a
    // source that does not report changes).
    virtual void Follow(Changed changed) = 0;
};

// Makes a view of `source` when it is a collection of the adapter's kind.
using ItemsSourceAdapter =
    std::function<std::unique_ptr<ItemsSourceView>(const rt::com_ptr<rt::IInspectable>& source)>;

// A view of `source` through the first adapter that accepts it, or null.
std::unique_ptr<ItemsSourceView> MakeItemsSourceView(const rt::com_ptr<rt::IInspectable>& source);
void RegisterItemsSourceAdapter(const rt::guid& key, ItemsSourceAdapter adapter);

namespace detail {

template <typename T> class VectorView final : public ItemsSourceView {
  public:
    explicit VectorView(rt::com_ptr<rt::IVector<T>> vector) : vector_(std::move(vector)) {}
    ~VectorView() override {
        if (observable_ && token_)
            observable_->VectorChanged(token_);
    }
    std::uint32_t Size() override { return vector_->Size(); }
    rt::com_ptr<rt::IInspectable> GetAt(std::uint32_t index) override {
        return rt::box_value(vector_->GetAt(index));
    }
    void Follow(Changed changed) override {
        observable_ = vector_.template try_as<rt::IObservableVector<T>>();
        if (!observable_)
            return;
        token_ = observable_->VectorChanged(rt::VectorChangedEventHandler<T>(
            [changed](const rt::com_ptr<rt::IObservableVector<T>>&,
                      const rt::com_ptr<rt::IVectorChangedEventArgs>& args) {
                changed(args->CollectionChange(), args->Index());
            }));
    }

  private:
    rt::com_ptr<rt::IVector<T>> vector_;
    rt::com_ptr<rt::IObservableVector<T>> observable_;
    rt::event_token token_;
};

} // namespace detail

// Lets lists show an IVector<T> or IObservableVector<T> of this T.
template <typename T> void RegisterItemsSourceType() {
    RegisterItemsSourceAdapter(
        rt::guid_of<rt::IVector<T>>(),
        [](const rt::com_ptr<rt::IInspectable>& source) -> std::unique_ptr<ItemsSourceView> {
            if (auto vector = source.try_as<rt::IVector<T>>())
                return std::make_unique<detail::VectorView<T>>(vector);
            return nullptr;
        });
}

} // namespace xaml
