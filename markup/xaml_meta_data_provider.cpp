/*
 * Answers both kinds of type lookup by passing them to one type-information provider, which each
 * object creates on its first lookup and keeps for the lookups after it.
 */
#include "markup/xaml_meta_data_provider.h"

namespace markup {

std::shared_ptr<XamlTypeInfoProvider> XamlMetaDataProvider::Provider() {
    if (!provider_)
        provider_ = XamlTypeInfoProvider::Create();
    return provider_;
}

rt::com_ptr<xaml::IXamlType> XamlMetaDataProvider::GetXamlType(const xaml::TypeName& type) {
    return Provider()->GetXamlTypeByType(type);
}

rt::com_ptr<xaml::IXamlType> XamlMetaDataProvider::GetXamlType(const rt::hstring& fullName) {
    return Provider()->GetXamlTypeByName(fullName);
}

} // namespace markup
