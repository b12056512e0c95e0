/*
 * Builds, once, the process-wide table of framework types for markup. The table holds the value
 * types in kValueTypes, the ApplicationTheme enumeration, a collection row, hand-written Window
 * and Application rows, and a ModelRow for every element-model type that the control library does
 * not own. Some rows get extra members here: Resources on FrameworkElement and Application,
 * BasedOn on Style, and dictionary insertion on ResourceDictionary. Member accessors are lambdas
 * that take the instance as a plain Object and reach the concrete class from it.
 */
#include "xaml/metadata_framework.h"

#include "xaml/application.h"
#include "xaml/framework_element.h"
#include "xaml/metadata_library.h"
#include "xaml/metadata_model.h"
#include "xaml/style.h"
#include "xaml/window.h"

namespace xaml::metadata {
namespace {

// Value types of the framework that markup writes as text.
constexpr std::u16string_view kValueTypes[] = {
    u"Object",
    u"String",
    u"Boolean",
    u"Windows.Foundation.IReference`1<Boolean>",
    u"Int32",
    u"Int64",
    u"Double",
    u"Single",
    u"Microsoft.UI.Xaml.GridLength",
    u"Microsoft.UI.Xaml.Thickness",
    u"Windows.UI.Color",
    u"Microsoft.UI.Xaml.Visibility",
    u"Microsoft.UI.Xaml.ElementTheme",
    u"Microsoft.UI.Xaml.Controls.Orientation",
};

// An element's or the application's resource dictionary.
MemberInfo ResourcesMember() {
    MemberInfo member;
    member.name = u"Resources";
    member.typeName = std::u16string(ResourceDictionary::runtime_class_name);
    member.get = [](const Object& instance) -> Object {
        // get_self gives null for an instance that is not an Application, so one member serves
        // both Application and FrameworkElement instances.
        if (auto* application = rt::get_self<Application>(instance))
            return application->Resources().as<rt::IInspectable>();
        return Self<FrameworkElement>(instance).Resources().as<rt::IInspectable>();
    };
    member.set = [](const Object& instance, const Object& value) {
        // The value is converted to ResourceDictionary before the code checks which kind of
        // instance it has.
        auto dictionary = value.as<ResourceDictionary>();
        if (auto* application = rt::get_self<Application>(instance))
            application->Resources(dictionary);
        else
            Self<FrameworkElement>(instance).Resources(dictionary);
    };
    return member;
}

MemberInfo BasedOnMember() {
    MemberInfo member;
    member.name = u"BasedOn";
    member.typeName = std::u16string(Style::runtime_class_name);
    member.get = [](const Object& instance) -> Object {
        auto value = Self<Style>(instance).BasedOn();
        // A style with no BasedOn gives a null Object.
        return value ? value.as<rt::IInspectable>() : nullptr;
    };
    member.set = [](const Object& instance, const Object& value) {
        Self<Style>(instance).BasedOn(value.as<Style>());
    };
    return member;
}

TypeInfo WindowRow() {
    TypeInfo row;
    row.fullName = std::u16string(Window::runtime_class_name);
    // The base is "Object", so a base walk from Window reaches the Object value row next.
    row.baseName = u"Object";
    // This names the Content member declared below, so a Window's child element is stored through
    // content.set.
    row.contentProperty = u"Content";
    MemberInfo content;
    content.name = u"Content";
    content.typeName = std::u16string(UIElement::runtime_class_name);
    content.get = [](const Object& instance) -> Object {
        auto value = instance.as<IWindow>()->Content();
        return value ? value.as<rt::IInspectable>() : nullptr;
    };
    content.set = [](const Object& instance, const Object& value) {
        instance.as<IWindow>()->Content(value.as<UIElement>());
    };
    MemberInfo title;
    title.name = u"Title";
    title.typeName = u"String";
    title.get = [](const Object& instance) -> Object {
        // Title is boxed as an hstring and unboxed the same way in set, which matches its "String"
        // type name.
        return rt::box_value(instance.as<IWindow>()->Title());
    };
    title.set = [](const Object& instance, const Object& value) {
        instance.as<IWindow>()->Title(rt::unbox_value<rt::hstring>(value));
    };
    row.members = {std::move(content), std::move(title)};
    return row;
}

TypeInfo ApplicationRow() {
    TypeInfo row;
    row.fullName = std::u16string(Application::runtime_class_name);
    row.baseName = u"Object";
    MemberInfo theme;
    theme.name = u"RequestedTheme";
    theme.typeName = u"Microsoft.UI.Xaml.ApplicationTheme";
    theme.get = [](const Object& instance) -> Object {
        return rt::box_value(Self<Application>(instance).RequestedTheme());
    };
    theme.set = [](const Object& instance, const Object& value) {
        Self<Application>(instance).RequestedTheme(rt::unbox_value<ApplicationTheme>(value));
    };
    row.members = {ResourcesMember(), std::move(theme)};
    return row;
}

TypeInfo ApplicationThemeRow() {
    TypeInfo row;
    row.fullName = u"Microsoft.UI.Xaml.ApplicationTheme";
    // The values match the ApplicationTheme row of the enumeration table. boxEnum turns a number
    // such as 1 into a boxed ApplicationTheme.
    row.enumValues = {{u"Light", 0}, {u"Dark", 1}};
    row.boxEnum = [](std::int32_t value) {
        return rt::box_value(static_cast<ApplicationTheme>(value));
    };
    return row;
}

TypeTable* MakeFrameworkTypes() {
    // The table is never deleted, so the reference FrameworkTypes returns stays valid until the
    // process exits.
    auto* table = new TypeTable(); // lives to the end of the process
    for (std::u16string_view name : kValueTypes)
        table->Add(ModelValueRow(name));
    table->Add(ApplicationThemeRow());
    table->Add(ModelCollectionRow());
    table->Add(WindowRow());
    table->Add(ApplicationRow());
    for (const XamlTypeInfo& type : XamlTypes()) {
        // Library types are left out of this table because the control library's provider answers
        // them.
        if (IsControlsLibraryType(type.name))
            continue;
        TypeInfo row = ModelRow(type);
        if (type.name == FrameworkElement::runtime_class_name)
            row.members.push_back(ResourcesMember());
        else if (type.name == Style::runtime_class_name)
            row.members.push_back(BasedOnMember());
        else if (type.name == ResourceDictionary::runtime_class_name)
            AddDictionaryInsert(row);
        table->Add(std::move(row));
    }
    return table;
}

} // namespace

const TypeTable& FrameworkTypes() {
    // The static is initialized once, even under concurrent first calls.
    static const TypeTable* table = MakeFrameworkTypes();
    return *table;
}

} // namespace xaml::metadata
