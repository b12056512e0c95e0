// The dependency properties of property_rows.inc: each owner's NameProperty()
// accessor, and the registration of every row at once, on the first use of
// any of them, so that a markup loader finds each property by owner and name.
#include "xaml/automation_properties.h"
#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/data_template.h"
#include "xaml/flyouts.h"
#include "xaml/info_badge.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/metadata_rows.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/shapes.h"
#include "xaml/style.h"
#include "xaml/text_controls.h"
#include "xaml/tree_view_node.h"

#include <array>
#include <limits>

namespace xaml {
namespace {

using Object = rt::com_ptr<rt::IInspectable>;

// Defaults that the rows name.
struct EmptyText {};
constexpr EmptyText kEmptyText;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr GridLength kOneStar{1.0, GridUnitType::Star};

Object BoxDefault(std::nullptr_t) {
    return nullptr;
}
Object BoxDefault(EmptyText) {
    return rt::box_value(rt::hstring());
}
template <typename T> Object BoxDefault(const T& value) {
    return rt::box_value(value);
}

// The runtime's primitive types; every other value type is a metadata type.
TypeName ValueType(std::u16string_view name) {
    for (const TypeName* primitive :
         {&BooleanType, &Int32Type, &Int64Type, &DoubleType, &SingleType, &StringType, &ObjectType})
        if (primitive->Name == name)
            return *primitive;
    return MetadataType(name);
}

// Named indices of the rows.
enum PropertyIndex : std::size_t {
#define XAML_DEPENDENCY_PROPERTY(Owner, Name, Type, Default, Flags) k##Owner##_##Name,
#include "xaml/property_rows.inc"
#undef XAML_DEPENDENCY_PROPERTY
    kPropertyCount
};

struct PropertyRow {
    std::u16string_view ownerName;
    std::u16string_view name;
    std::u16string_view typeName;
    Object (*makeDefault)();
    PropertyFlags flags;
};

constexpr PropertyRow kProperties[] = {
#define XAML_DEPENDENCY_PROPERTY(Owner, Name, Type, Default, Flags)                                \
    {Owner::runtime_class_name, u## #Name, Type, [] { return BoxDefault(Default); },               \
     PropertyFlags::Flags},
#include "xaml/property_rows.inc"
#undef XAML_DEPENDENCY_PROPERTY
};
static_assert(std::size(kProperties) == kPropertyCount);

// No owner has two rows of one name.
static_assert(metadata::AllDistinct(kProperties, [](const PropertyRow& a, const PropertyRow& b) {
    return a.ownerName == b.ownerName && a.name == b.name;
}));

using RegisteredProperties = std::array<DependencyPropertyRef, kPropertyCount>;

const RegisteredProperties& Registered() {
    // Lives to the end of the process, as the registry it fills.
    static const RegisteredProperties* registered = [] {
        auto* properties = new RegisteredProperties;
        for (std::size_t i = 0; i < kPropertyCount; ++i) {
            const PropertyRow& row = kProperties[i];
            (*properties)[i] = DependencyProperty::Register(
                rt::hstring(row.name), ValueType(row.typeName), MetadataType(row.ownerName),
                PropertyMetadata::Create(row.makeDefault()), row.flags);
        }
        return properties;
    }();
    return *registered;
}

} // namespace

void RegisterModelProperties() {
    Registered();
}

#define XAML_DEPENDENCY_PROPERTY(Owner, Name, Type, Default, Flags)                                \
    const DependencyPropertyRef& Owner::Name##Property() {                                         \
        return Registered()[k##Owner##_##Name];                                                    \
    }
#include "xaml/property_rows.inc"
#undef XAML_DEPENDENCY_PROPERTY

} // namespace xaml
