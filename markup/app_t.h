// `AppT<D>`: the markup base of the program's application class D. It composes the platform's
// Application, loads "ms-appx:///App.xaml" into the application once, and answers the markup
// runtime's metadata questions for the application object through the application's own
// XamlMetaDataProvider, made on the first question. D provides the launch (OnLaunched).
//
//   class App : public markup::AppT<App> {
//     public:
//       App() { InitializeComponent(); }
//       void OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>&) override;
//   };
#pragma once

#include "markup/glue_hooks.h"
#include "markup/xaml_meta_data_provider.h"

#include "xaml/application.h"
#include "xaml/metadata.h"

namespace markup {

inline constexpr std::u16string_view kAppMarkup = u"ms-appx:///App.xaml";

template <typename D>
class AppT : public rt::composes<D, xaml::Application, rt::overrides<xaml::IApplicationOverrides>,
                                 xaml::IXamlMetadataProvider> {
  public:
    // The application object has no class name of its own: it reports its first interface's.
    static constexpr std::u16string_view runtime_class_name =
        xaml::IApplicationOverrides::interface_name;

    // Loads the application's markup; a second call loads nothing. A failure to load is
    // thrown (the flag stays set).
    void InitializeComponent() {
        if (componentLoaded_)
            return;
        componentLoaded_ = true;
        const auto uri = rt::make_self<xaml::Uri>(rt::hstring(kAppMarkup));
        xaml::Application::LoadComponent(this->get_strong().template as<rt::IInspectable>(), uri);
    }

    // The application's metadata provider, made on the first call.
    rt::com_ptr<XamlMetaDataProvider> AppProvider() {
        if (!provider_)
            provider_ = Glue().makeMetaDataProvider();
        return provider_;
    }

    // IXamlMetadataProvider
    rt::com_ptr<xaml::IXamlType> GetXamlType(const xaml::TypeName& type) override {
        return AppProvider()->GetXamlType(type);
    }
    rt::com_ptr<xaml::IXamlType> GetXamlType(const rt::hstring& fullName) override {
        return AppProvider()->GetXamlType(fullName);
    }
    std::vector<xaml::XmlnsDefinition> GetXmlnsDefinitions() override {
        AppProvider();
        return {};
    }

  protected:
    AppT() = default;

  private:
    bool componentLoaded_ = false;
    rt::com_ptr<XamlMetaDataProvider> provider_;
};

} // namespace markup
