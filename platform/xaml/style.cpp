/*
 * Keeps resources as key/value pairs in insertion order, found by a linear SameValue scan, and
 * applies styles to objects as style values. Only TryLookup consults the merged dictionaries, from
 * the last to the first and recursively through theirs. A Style applies its BasedOn chain before
 * its own setters, so its own values win for a shared property, and RemoveFrom clears in the
 * reverse order.
 */
#include "xaml/style.h"

namespace xaml {

ResourceDictionary::ResourceDictionary()
    : merged_(rt::single_threaded_vector<rt::com_ptr<ResourceDictionary>>()) {}

ResourceDictionary::~ResourceDictionary() = default;

std::vector<std::pair<ResourceDictionary::Key, ResourceDictionary::Value>>::iterator
ResourceDictionary::Find(const Key& key) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const auto& entry) { return SameValue(entry.first, key); });
}

// Unlike TryLookup, throws E_BOUNDS for a missing key and ignores the merged dictionaries.
ResourceDictionary::Value ResourceDictionary::Lookup(const Key& key) {
    auto found = Find(key);
    if (found == entries_.end())
        rt::throw_hresult(rt::E_BOUNDS);
    return found->second;
}

// Returns true when the key was present and its value was replaced, false when a new pair was
// appended.
bool ResourceDictionary::Insert(const Key& key, const Value& value) {
    auto found = Find(key);
    if (found != entries_.end()) {
        found->second = value;
        return true;
    }
    entries_.emplace_back(key, value);
    return false;
}

void ResourceDictionary::Remove(const Key& key) {
    auto found = Find(key);
    if (found == entries_.end())
        rt::throw_hresult(rt::E_BOUNDS);
    entries_.erase(found);
}

ResourceDictionary::Value ResourceDictionary::TryLookup(const Key& key) {
    auto found = Find(key);
    if (found != entries_.end())
        return found->second;
    // Counts down with i-- > 0, so an empty list runs no iteration; with three merged dictionaries
    // it visits 2, 1, 0. Null entries are skipped.
    for (std::uint32_t i = merged_->Size(); i-- > 0;)
        if (auto merged = merged_->GetAt(i))
            if (auto value = merged->TryLookup(key))
                return value;
    return nullptr;
}

Style::Style() : setters_(rt::single_threaded_vector<rt::com_ptr<Setter>>()) {}

Style::Style(TypeName targetType) : Style() {
    targetType_ = std::move(targetType);
}

void Style::ApplyTo(DependencyObject& target) {
    if (basedOn_)
        basedOn_->ApplyTo(target);
    for (std::uint32_t i = 0; i < setters_->Size(); ++i) {
        auto setter = setters_->GetAt(i);
        if (setter && setter->Property())
            target.SetStyleValue(setter->Property(), setter->Value());
    }
}

void Style::RemoveFrom(DependencyObject& target) {
    for (std::uint32_t i = 0; i < setters_->Size(); ++i) {
        auto setter = setters_->GetAt(i);
        if (setter && setter->Property())
            target.ClearStyleValue(setter->Property());
    }
    if (basedOn_)
        basedOn_->RemoveFrom(target);
}

} // namespace xaml
