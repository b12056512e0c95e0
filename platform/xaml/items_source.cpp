/*
 * Keeps a process-wide, mutex-guarded list of adapters keyed by collection type. The list starts
 * with vectors of objects and of strings. Registration appends further adapters.
 * MakeItemsSourceView tries each adapter in order and returns the first view made.
 */
#include "xaml/items_source.h"

#include <mutex>
#include <vector>

namespace xaml {

namespace {

struct Adapters {
    std::mutex mutex;
    std::vector<std::pair<rt::guid, ItemsSourceAdapter>> list;
};

Adapters& TheAdapters() {
    // Built once, thread-safely, on first use. The list is never freed, so it stays usable during
    // static destruction.
    static Adapters* adapters = [] {
        auto* made = new Adapters; // lives to the end of the process
        auto add = [made](const rt::guid& key, ItemsSourceAdapter adapter) {
            made->list.emplace_back(key, std::move(adapter));
        };
        // These two come first, so they are always tried before any registered adapter.
        add(rt::guid_of<rt::IVector<rt::com_ptr<rt::IInspectable>>>(),
            [](const rt::com_ptr<rt::IInspectable>& source) -> std::unique_ptr<ItemsSourceView> {
                if (auto v = source.try_as<rt::IVector<rt::com_ptr<rt::IInspectable>>>())
                    return std::make_unique<detail::VectorView<rt::com_ptr<rt::IInspectable>>>(v);
                return nullptr;
            });
        add(rt::guid_of<rt::IVector<rt::hstring>>(),
            [](const rt::com_ptr<rt::IInspectable>& source) -> std::unique_ptr<ItemsSourceView> {
                if (auto v = source.try_as<rt::IVector<rt::hstring>>())
                    return std::make_unique<detail::VectorView<rt::hstring>>(v);
                return nullptr;
            });
        return made;
    }();
    return *adapters;
}

} // namespace

void RegisterItemsSourceAdapter(const rt::guid& key, ItemsSourceAdapter adapter) {
    Adapters& adapters = TheAdapters();
    std::lock_guard lock(adapters.mutex);
    // A duplicate key is ignored: the first adapter registered for a type keeps its place.
    for (const auto& entry : adapters.list)
        if (entry.first == key)
            return;
    adapters.list.emplace_back(key, std::move(adapter));
}

std::unique_ptr<ItemsSourceView> MakeItemsSourceView(const rt::com_ptr<rt::IInspectable>& source) {
    if (!source)
        return nullptr;
    std::vector<ItemsSourceAdapter> adapters;
    {
        Adapters& all = TheAdapters();
        std::lock_guard lock(all.mutex);
        for (const auto& entry : all.list)
            adapters.push_back(entry.second);
    }
    // The first non-null view wins; a source that no adapter accepts gives null.
    for (const auto& adapter : adapters)
        if (auto view = adapter(source))
            return view;
    return nullptr;
}

} // namespace xaml
