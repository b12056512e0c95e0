/*
 * Keeps one process-wide registry of dependency properties, guarded by a single mutex. Register
 * builds the property, rejects a name already used under the same owner type name, and appends it
 * to that owner's list; inheriting properties also go on a second list. Find, PropertiesOf and
 * InheritingProperties read the same registry under the same lock, and the vectors they return are
 * copies. UnsetValue hands out one marker object whose identity alone means "no local value". The
 * event args and metadata classes only hold the values they were built with.
 */
#include "xaml/dependency_property.h"

#include <map>
#include <mutex>

namespace xaml {

namespace {

// An interface with no methods: it only gives the marker a type of its own, and its protected
// destructor stops deletion through it.
struct IUnsetValue : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Harrowmere.Xaml.IUnsetValue");

  protected:
    ~IUnsetValue() = default;
};

class UnsetValueMarker final
    : public rt::implements<UnsetValueMarker, IUnsetValue, rt::no_module_lock> {};

// byOwner keeps each owner's properties in registration order; std::less<> lets lookups take a
// u16string_view without building a string. inheriting holds the same objects a second time.
struct Registry {
    std::mutex mutex;
    std::map<std::u16string, std::vector<rt::com_ptr<DependencyProperty>>, std::less<>> byOwner;
    std::vector<rt::com_ptr<DependencyProperty>> inheriting;
};

Registry& TheRegistry() {
    // A function-local static is initialised once, on first call. The object is never deleted, so
    // calls made from other objects' destructors at exit still find it.
    static Registry* registry = new Registry; // lives to the end of the process
    return *registry;
}

} // namespace

DependencyPropertyChangedEventArgs::DependencyPropertyChangedEventArgs(
    rt::com_ptr<DependencyProperty> property, rt::com_ptr<rt::IInspectable> oldValue,
    rt::com_ptr<rt::IInspectable> newValue)
    : property_(std::move(property)), oldValue_(std::move(oldValue)),
      newValue_(std::move(newValue)) {}

DependencyPropertyChangedEventArgs::~DependencyPropertyChangedEventArgs() = default;

rt::com_ptr<DependencyProperty> DependencyPropertyChangedEventArgs::Property() const {
    return property_;
}

rt::com_ptr<PropertyMetadata> PropertyMetadata::Create(rt::com_ptr<rt::IInspectable> defaultValue,
                                                       PropertyChangedCallback changed) {
    return rt::make_self<PropertyMetadata>(std::move(defaultValue), std::move(changed));
}

DependencyProperty::DependencyProperty(rt::hstring name, TypeName propertyType, TypeName ownerType,
                                       rt::com_ptr<PropertyMetadata> metadata, PropertyFlags flags)
    : name_(std::move(name)), propertyType_(std::move(propertyType)),
      ownerType_(std::move(ownerType)), metadata_(std::move(metadata)), flags_(flags) {
    // A null metadata becomes one with a null default and no callback, so DefaultValue() can
    // dereference metadata_ without a check.
    if (!metadata_)
        metadata_ = PropertyMetadata::Create(nullptr);
}

bool DependencyProperty::Inherits() const {
    // The flags are bits: a property registered with Inherits|Attached (3) answers true to both
    // tests.
    return (static_cast<unsigned>(flags_) & static_cast<unsigned>(PropertyFlags::Inherits)) != 0;
}

bool DependencyProperty::IsAttached() const {
    return (static_cast<unsigned>(flags_) & static_cast<unsigned>(PropertyFlags::Attached)) != 0;
}

rt::com_ptr<DependencyProperty>
DependencyProperty::Register(const rt::hstring& name, const TypeName& propertyType,
                             const TypeName& ownerType,
                             const rt::com_ptr<PropertyMetadata>& metadata, PropertyFlags flags) {
    if (name.empty() || ownerType.Name.empty())
        rt::throw_hresult(rt::E_INVALIDARG);
    // The object is made before the lock is taken; if the name turns out to be a duplicate, it is
    // dropped unused.
    auto property =
        rt::make_self<DependencyProperty>(name, propertyType, ownerType, metadata, flags);
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // operator[] creates an empty list for an owner seen for the first time. Names are compared
    // only within one owner, so two owners may each register "Width".
    auto& list = registry.byOwner[ownerType.Name.str()];
    for (const auto& existing : list)
        if (existing->Name() == name)
            rt::throw_hresult(rt::E_INVALIDARG, u"The property is already registered.");
    list.push_back(property);
    if (property->Inherits())
        registry.inheriting.push_back(property);
    return property;
}

rt::com_ptr<DependencyProperty>
DependencyProperty::RegisterAttached(const rt::hstring& name, const TypeName& propertyType,
                                     const TypeName& ownerType,
                                     const rt::com_ptr<PropertyMetadata>& metadata) {
    // Only the Attached flag is passed, so a property registered here never joins the inheriting
    // list.
    return Register(name, propertyType, ownerType, metadata, PropertyFlags::Attached);
}

rt::com_ptr<DependencyProperty> DependencyProperty::Find(std::u16string_view ownerType,
                                                         std::u16string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.byOwner.find(ownerType);
    if (found == registry.byOwner.end())
        return nullptr;
    for (const auto& property : found->second)
        if (property->Name() == name)
            return property;
    return nullptr;
}

std::vector<rt::com_ptr<DependencyProperty>>
DependencyProperty::PropertiesOf(std::u16string_view ownerType) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.byOwner.find(ownerType);
    // A copy is returned so that the caller can walk it after the lock is released, while other
    // threads keep registering.
    return found == registry.byOwner.end() ? std::vector<rt::com_ptr<DependencyProperty>>{}
                                           : found->second;
}

std::vector<rt::com_ptr<DependencyProperty>> DependencyProperty::InheritingProperties() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.inheriting;
}

rt::com_ptr<rt::IInspectable> DependencyProperty::UnsetValue() {
    // Made once, so every call returns the same object and callers can test for it by pointer
    // identity.
    static const rt::com_ptr<rt::IInspectable> unset =
        rt::make<UnsetValueMarker>().as<rt::IInspectable>();
    return unset;
}

} // namespace xaml
