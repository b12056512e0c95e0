// The element model's types by name, for a markup loader: which types exist,
// their base type, how to make one, their content property, their dependency
// properties (looked up along the base chain), their collection properties, and
// how attribute text becomes a property value.
#pragma once

#include "xaml/dependency_object.h"

#include <functional>
#include <optional>
#include <vector>

namespace xaml {

struct XamlTypeInfo {
    rt::hstring name;     // "Microsoft.UI.Xaml.Controls.Grid"
    rt::hstring baseName; // empty for the root of the hierarchy
    // Makes a new instance; null for types that are not made from markup.
    std::function<rt::com_ptr<rt::IInspectable>()> activate;
    // The property that takes the element's children in markup ("Children",
    // "Content", "Items", ...); empty when none.
    rt::hstring contentProperty;
    // Collection properties (not dependency properties): name -> the instance's
    // collection object.
    std::vector<std::pair<rt::hstring, std::function<rt::com_ptr<rt::IInspectable>(
                                           const rt::com_ptr<rt::IInspectable>&)>>>
        collections;
};

// Every type of the element model (registering their properties on first use).
const std::vector<XamlTypeInfo>& XamlTypes();
// The type of that full name, or null.
const XamlTypeInfo* FindXamlType(std::u16string_view name);
// The type of that short name ("Grid", "ListView"), or null.
const XamlTypeInfo* FindXamlTypeByShortName(std::u16string_view shortName);
// A new instance of the named type; E_INVALIDARG for an unknown or abstract type.
rt::com_ptr<rt::IInspectable> ActivateXamlType(std::u16string_view name);

// The dependency property `propertyName` of the type or of one of its bases
// (an attached property by its owner: FindXamlProperty("...Grid", "Row")), or null.
DependencyPropertyRef FindXamlProperty(std::u16string_view typeName,
                                       std::u16string_view propertyName);
// The collection object of a collection property of an instance, or null.
rt::com_ptr<rt::IInspectable> GetXamlCollection(std::u16string_view typeName,
                                                const rt::com_ptr<rt::IInspectable>& instance,
                                                std::u16string_view propertyName);
// Appends an item to any collection of the model (E_NOINTERFACE when the
// collection does not take items of that kind).
void AppendToCollection(const rt::com_ptr<rt::IInspectable>& collection,
                        const rt::com_ptr<rt::IInspectable>& item);

// The value of attribute text for a property of that type: Boolean, Int32,
// Int64, Double, Single, String, Object (as a string), the model's enumerations
// (by name or number), GridLength ("Auto", "*", "2*", "120"), Thickness ("4",
// "4,8", "1,2,3,4"), Color and Brush ("#AARRGGBB", "#RRGGBB" or a few colour
// names). Empty for text that does not fit the type, and for a number that the
// type cannot hold (beyond its range, or with a fraction for an integer type).
std::optional<rt::com_ptr<rt::IInspectable>> ValueFromString(const TypeName& type,
                                                             std::u16string_view text);

} // namespace xaml
