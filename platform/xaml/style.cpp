#include "xaml/style.h"

namespace xaml {

ResourceDictionary::ResourceDictionary()
    : m_merged(rt::single_threaded_vector<rt::com_ptr<ResourceDictionary>>()) {}

ResourceDictionary::~ResourceDictionary() = default;

std::vector<std::pair<ResourceDictionary::Key, ResourceDictionary::Value>>::iterator
ResourceDictionary::Find(const Key& key) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const auto& entry) { return SameValue(entry.first, key); });
}

ResourceDictionary::Value ResourceDictionary::Lookup(const Key& key) {
    auto found = Find(key);
    if (found == m_entries.end())
        rt::throw_hresult(rt::E_BOUNDS);
    return found->second;
}

bool ResourceDictionary::Insert(const Key& key, const Value& value) {
    auto found = Find(key);
    if (found != m_entries.end()) {
        found->second = value;
        return true;
    }
    m_entries.emplace_back(key, value);
    return false;
}

void ResourceDictionary::Remove(const Key& key) {
    auto found = Find(key);
    if (found == m_entries.end())
        rt::throw_hresult(rt::E_BOUNDS);
    m_entries.erase(found);
}

ResourceDictionary::Value ResourceDictionary::TryLookup(const Key& key) {
    auto found = Find(key);
    if (found != m_entries.end())
        return found->second;
    for (std::uint32_t i = m_merged->Size(); i-- > 0;)
        if (auto merged = m_merged->GetAt(i))
            if (auto value = merged->TryLookup(key))
                return value;
    return nullptr;
}

Style::Style() : m_setters(rt::single_threaded_vector<rt::com_ptr<Setter>>()) {}

Style::Style(TypeName targetType) : Style() {
    m_targetType = std::move(targetType);
}

void Style::ApplyTo(DependencyObject& target) {
    if (m_basedOn)
        m_basedOn->ApplyTo(target);
    for (std::uint32_t i = 0; i < m_setters->Size(); ++i) {
        auto setter = m_setters->GetAt(i);
        if (setter && setter->Property())
            target.SetStyleValue(setter->Property(), setter->Value());
    }
}

void Style::RemoveFrom(DependencyObject& target) {
    for (std::uint32_t i = 0; i < m_setters->Size(); ++i) {
        auto setter = m_setters->GetAt(i);
        if (setter && setter->Property())
            target.ClearStyleValue(setter->Property());
    }
    if (m_basedOn)
        m_basedOn->RemoveFrom(target);
}

} // namespace xaml
