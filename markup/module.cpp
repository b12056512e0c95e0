#include "markup/module.h"

#include "markup/glue_hooks.h"

#include "markup/xaml_meta_data_provider.h"

#include "shell/main_window_factory.h"
#include "shell/resizer.h"
#include "shell/torrent_file_item.h"
#include "shell/torrent_item.h"

namespace markup {
namespace {

template <typename Factory> rt::com_ptr<rt::IActivationFactory> MakeFactory() {
    return rt::make<Factory>().template as<rt::IActivationFactory>();
}

struct ModuleClass {
    std::u16string_view name;
    rt::com_ptr<rt::IActivationFactory> (*makeFactory)();
};

// In the order the lookup tries them.
constexpr ModuleClass kModuleClasses[] = {
    {kMainWindowClassName, &MakeMainWindowFactory},
    {Resizer::runtime_class_name, &MakeFactory<ResizerFactory>},
    {TorrentFileItem::runtime_class_name, &MakeFactory<rt::activation_factory<TorrentFileItem>>},
    {TorrentItem::runtime_class_name, &MakeFactory<rt::activation_factory<TorrentItem>>},
    {XamlMetaDataProvider::runtime_class_name, &MakeFactory<XamlMetaDataProviderFactory>},
};

} // namespace

rt::com_ptr<rt::IActivationFactory> FindActivationFactory(std::u16string_view name) {
    for (const ModuleClass& moduleClass : kModuleClasses)
        if (moduleClass.name == name)
            return moduleClass.makeFactory();
    return nullptr;
}

rt::HRESULT GetActivationFactoryByName(rt::HSTRING classId,
                                       rt::IActivationFactory** factory) noexcept {
    if (!factory)
        return rt::E_POINTER;
    *factory = nullptr;
    try {
        // A host that loads the module (the designer) never ran the program's entry: the
        // window a factory makes needs the glue's table.
        InstallGlue();
        std::uint32_t length = 0;
        const char16_t* text = rt::WindowsGetStringRawBuffer(classId, &length);
        const std::u16string_view name(text, length);
        *factory = FindActivationFactory(name).detach();
        if (*factory)
            return rt::S_OK;
        rt::originate_error(rt::CLASS_E_CLASSNOTAVAILABLE, rt::hstring(name));
        return rt::CLASS_E_CLASSNOTAVAILABLE;
    } catch (...) {
        return rt::to_hresult();
    }
}

} // namespace markup

extern "C" {

rt::HRESULT DllGetActivationFactory(rt::HSTRING classId, rt::IActivationFactory** factory) {
    return markup::GetActivationFactoryByName(classId, factory);
}

rt::HRESULT VSDesignerCanUnloadNow() {
    // The module keeps no factories of its own to let go of. Objects that the platform made
    // for the module count too (the splitter's dependency properties, which call back into
    // the module, live until the process ends), so the answer stays S_FALSE while they live.
    return rt::module_object_count() == 0 ? rt::S_OK : rt::S_FALSE;
}

win32::BOOL VSDesignerDllMain(win32::HINSTANCE, win32::DWORD, void*) {
    return win32::TRUE;
}

} // extern "C"
