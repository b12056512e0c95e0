// `XamlMetaDataProvider` ("Harrowmere.XamlMetaDataProvider"): the program's metadata-provider
// runtime class. It answers the markup runtime's type questions from its own
// XamlTypeInfoProvider, made on the first question. The application object keeps one (AppT);
// the markup designer makes further ones through the class's activation factory.
#pragma once

#include "markup/type_info_provider.h"

#include "rt/activation.h"
#include "xaml/metadata.h"

#include <memory>

namespace markup {

class XamlMetaDataProvider final
    : public rt::implements<XamlMetaDataProvider, xaml::IXamlMetadataProvider> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Harrowmere.XamlMetaDataProvider";

    XamlMetaDataProvider() = default;

    // The type-information provider of this object, made on the first call.
    std::shared_ptr<XamlTypeInfoProvider> Provider();

    rt::com_ptr<xaml::IXamlType> GetXamlType(const xaml::TypeName& type) override;
    rt::com_ptr<xaml::IXamlType> GetXamlType(const rt::hstring& fullName) override;
    // None: the program's markup maps no XML namespaces of its own.
    std::vector<xaml::XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }

  private:
    std::shared_ptr<XamlTypeInfoProvider> provider_;
};

// The class's factory: each ActivateInstance makes a new provider with its own
// type-information provider.
using XamlMetaDataProviderFactory = rt::activation_factory<XamlMetaDataProvider>;

} // namespace markup
