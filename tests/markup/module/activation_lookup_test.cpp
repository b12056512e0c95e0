// The executable as an activation module: a new factory for each of the program's class names
// (exact names only), CLASS_E_CLASSNOTAVAILABLE with the name as the thread's error message for
// any other, the module's object count, and the three exports in the executable's dynamic
// symbol table.
#include "markup_support.h"

#include "markup/module.h"

#include "shell/resizer.h"

#include <cstdio>
#include <set>

namespace markuptest {
namespace {

using FactoryRef = rt::com_ptr<rt::IActivationFactory>;

// Wraps the exported entry point: the name becomes an hstring, the HRESULT goes to *code, and the
// factory comes back, null when the lookup fails.
FactoryRef Lookup(std::u16string_view name, rt::HRESULT* code) {
    FactoryRef factory;
    const rt::hstring id(name);
    *code = DllGetActivationFactory(id.get_abi(), factory.put());
    return factory;
}

TEST(ActivationLookup, MakesAFactoryForEachClassOfTheModule) {
    // Each case gives a class name, the exact interface list its factory must report, in order,
    // and the class of the object that factory activates.
    struct Case {
        std::u16string_view name;
        std::vector<rt::guid> interfaces;
        std::u16string_view madeClass;
    };
    const Case cases[] = {
        {u"Harrowmere.Resizer",
         {rt::IActivationFactory::iid, IResizerStatics::iid},
         u"Harrowmere.Resizer"},
        {u"Harrowmere.TorrentItem", {rt::IActivationFactory::iid}, u"Harrowmere.TorrentItem"},
        {u"Harrowmere.TorrentFileItem",
         {rt::IActivationFactory::iid},
         u"Harrowmere.TorrentFileItem"},
        {u"Harrowmere.XamlMetaDataProvider",
         {rt::IActivationFactory::iid},
         u"Harrowmere.XamlMetaDataProvider"},
    };
    for (const Case& c : cases) {
        rt::HRESULT code = rt::E_FAIL;
        const FactoryRef factory = Lookup(c.name, &code);
        EXPECT_EQ(code, rt::S_OK) << Narrow(c.name);
        ASSERT_TRUE(factory) << Narrow(c.name);
        EXPECT_EQ(rt::get_class_name(factory.get()), c.name);
        // The lists are compared whole, so an extra interface or a change of order fails.
        EXPECT_EQ(rt::get_interfaces(factory.get()), c.interfaces) << Narrow(c.name);
        const Object made = factory->ActivateInstance();
        EXPECT_EQ(rt::get_class_name(made.get()), c.madeClass);
    }
    auto statics = markup::FindActivationFactory(u"Harrowmere.Resizer").as<IResizerStatics>();
    // The statics interface gives the very dependency property object the class holds, not a copy.
    EXPECT_EQ(statics->ValueProperty().get(), Resizer::ValueProperty().get());
    auto provider = markup::FindActivationFactory(u"Harrowmere.XamlMetaDataProvider")
                        ->ActivateInstance()
                        .as<xaml::IXamlMetadataProvider>();
    EXPECT_TRUE(provider->GetXamlType(rt::hstring(u"Harrowmere.SplitOrientation")));
    EXPECT_TRUE(provider->GetXmlnsDefinitions().empty());
}

TEST(ActivationLookup, OtherNamesAreNotAvailableAndNameThemselvesAsTheError) {
    // Names that differ only in case or surrounding spaces, or that name a non-activatable type,
    // an incomplete namespace or nothing at all, are all refused.
    const std::u16string_view names[] = {
        u"harrowmere.Resizer",
        u"Harrowmere.resizer",
        u"Harrowmere.Resizer ",
        u" Harrowmere.Resizer",
        u"Resizer",
        u"Harrowmere.App",
        u"Harrowmere.SplitOrientation",
        u"Harrowmere.",
        u"Microsoft.UI.Xaml.Controls.Control",
        u"",
    };
    for (std::u16string_view name : names) {
        // Clearing the error info first means the check below sees only this lookup's error.
        rt::clear_error_info();
        rt::HRESULT code = rt::S_OK;
        EXPECT_FALSE(Lookup(name, &code)) << Narrow(name);
        EXPECT_EQ(code, rt::CLASS_E_CLASSNOTAVAILABLE) << Narrow(name);
        const auto error = rt::get_error_info();
        ASSERT_TRUE(error) << Narrow(name);
        EXPECT_EQ(error->code, rt::CLASS_E_CLASSNOTAVAILABLE);
        // The message is the requested name itself. For the empty name it is empty.
        EXPECT_EQ(error->message, name);
    }
}

TEST(ActivationLookup, ANullClassIdIsTheEmptyNameAndANullOutPointerIsRefused) {
    // The out-pointer starts non-null, so the check below shows that a failed lookup clears it.
    rt::IActivationFactory* factory = reinterpret_cast<rt::IActivationFactory*>(0x1);
    EXPECT_EQ(DllGetActivationFactory(nullptr, &factory), rt::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    const rt::hstring id(u"Harrowmere.Resizer");
    // A null out-pointer is refused with E_POINTER even for a valid name.
    EXPECT_EQ(DllGetActivationFactory(id.get_abi(), nullptr), rt::E_POINTER);
}

TEST(ActivationLookup, TheWindowsNameGivesADistinctFactoryEachTimeThatAnswersItsStatics) {
    rt::HRESULT first = rt::E_FAIL, second = rt::E_FAIL;
    FactoryRef a = Lookup(u"Harrowmere.MainWindow", &first);
    FactoryRef b = Lookup(u"Harrowmere.MainWindow", &second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(first, rt::S_OK);
    EXPECT_EQ(second, rt::S_OK);
    // Each lookup builds a new factory rather than returning a cached one.
    EXPECT_FALSE(rt::same_object(a, b));
    EXPECT_EQ(rt::get_class_name(a.get()), u"Harrowmere.MainWindow");
    const std::vector<rt::guid> expected = {rt::IActivationFactory::iid, IMainWindowStatics::iid};
    EXPECT_EQ(rt::get_interfaces(a.get()), expected);
    auto statics = a.as<IMainWindowStatics>();
    // txt gives an empty string for each of the indices -1, 54 and 0.
    EXPECT_EQ(statics->txt(-1), u"");
    EXPECT_EQ(statics->txt(54), u"");
    EXPECT_EQ(statics->txt(0), u"");
}

TEST(ActivationLookup, EachRequestMakesADistinctFactoryThatCountsInTheModule) {
    const std::uint32_t before = rt::module_object_count();
    {
        rt::HRESULT first = rt::E_FAIL, second = rt::E_FAIL;
        FactoryRef a = Lookup(u"Harrowmere.Resizer", &first);
        FactoryRef b = Lookup(u"Harrowmere.Resizer", &second);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(rt::same_object(a, b));
        // Each live factory counts once among the module's objects. Dropping a lowers the count by
        // one, and leaving the block releases b.
        EXPECT_EQ(rt::module_object_count(), before + 2);
        // While any of the module's objects live, the module refuses to unload.
        EXPECT_EQ(VSDesignerCanUnloadNow(), rt::S_FALSE) << "objects of the module live";
        a = nullptr;
        EXPECT_EQ(rt::module_object_count(), before + 1);
    }
    EXPECT_EQ(rt::module_object_count(), before);
}

TEST(ActivationLookup, TheModuleIsNeverUnloadableWhileTheSplittersPropertiesLive) {
    // The splitter's dependency properties hold a callback into the module and live until the
    // process ends; they count among the module's objects.
    ASSERT_TRUE(Resizer::ValueProperty());
    EXPECT_GT(rt::module_object_count(), 0u);
    EXPECT_EQ(VSDesignerCanUnloadNow(), rt::S_FALSE);
    // Reason 1 returns TRUE with null handle and reserved arguments.
    EXPECT_EQ(VSDesignerDllMain(nullptr, 1, nullptr), win32::TRUE);
}

// The defined symbols of the executable's dynamic symbol table, by name.
std::set<std::string> DynamicSymbols(const std::string& executable) {
    std::set<std::string> symbols;
    // The executable path is put in single quotes, so a path containing a single quote would break
    // the command.
    const std::string command = "nm -D --defined-only '" + executable + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // A failed popen gives an empty set, which the export test reports as reading nothing.
    if (!pipe)
        return symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        // "<address> <type> <name>": keep the exported functions.
        char type = 0;
        char name[900] = {};
        // The address field is skipped and the name read up to 899 characters. Only type 'T',
        // defined text-section symbols, is kept.
        if (std::sscanf(line, "%*s %c %899s", &type, name) == 2 && type == 'T')
            symbols.insert(name);
    }
    pclose(pipe);
    return symbols;
}

TEST(ModuleExports, TheExecutableExportsTheThreeEntryPoints) {
    const std::set<std::string> symbols = DynamicSymbols(HARROWMERE_EXECUTABLE);
    ASSERT_FALSE(symbols.empty()) << "nm -D read nothing from " << HARROWMERE_EXECUTABLE;
    for (const char* name :
         {"DllGetActivationFactory", "VSDesignerCanUnloadNow", "VSDesignerDllMain"})
        EXPECT_TRUE(symbols.contains(name)) << name;
}

} // namespace
} // namespace markuptest
