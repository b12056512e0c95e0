/*
 * Builds live objects from a parsed markup document. Each element's type is resolved, and the
 * element is either created and filled from its attributes, property elements and content, or
 * converted from its text for value types such as x:Double. Three stacks are grown while one
 * element is applied and cut back to their old size when it ends, so each one serves only that
 * element's own markup: connectors_ (binding connectors), resources_ (dictionaries that
 * StaticResource searches) and styleTargets_ (the TargetType that a bare Setter Property refers
 * to). DataTemplate and ControlTemplate are not built in place; each keeps its one child element
 * and builds a fresh tree from it with a new Template-mode builder whenever its factory runs.
 * Errors are reported at the offending node through Fail, and AtNode gives the same treatment to
 * errors thrown by the objects being built.
 */
#include "xaml/markup_builder.h"

#include "xaml/application.h"
#include "xaml/data_template.h"
#include "xaml/enumeration_text.h"

#include <charconv>
#include <sstream>

namespace xaml::markup {
namespace {

// Compared with TypeResolver::FullName so that templates and setters skip generic construction in
// BuildElement.
constexpr std::u16string_view kDataTemplate = u"Microsoft.UI.Xaml.DataTemplate";
constexpr std::u16string_view kControlTemplate = u"Microsoft.UI.Xaml.Controls.ControlTemplate";
constexpr std::u16string_view kSetter = u"Microsoft.UI.Xaml.Setter";

// x: directives that describe the markup for tools and compilers and change
// nothing in the built tree.
constexpr std::string_view kInertDirectives[] = {
    "Class",           "Uid",           "DataType",      "Phase",
    "DefaultBindMode", "FieldModifier", "ClassModifier", "Subclass",
};

std::u16string_view Trim(std::u16string_view text) {
    return metadata::TrimSpace(text);
}

// A text of either width as a runtime string, for the error messages.
rt::hstring AsHstring(std::u16string_view text) {
    return rt::hstring(text);
}

rt::hstring AsHstring(std::string_view text) {
    return rt::hstring(Wide(text));
}

// What an error from a call into an object says.
rt::hstring Describe(const rt::hresult_error& error) {
    // Tries three sources in order: the error's own message, then the known message for its code,
    // then the bare code in hex. A code of 0x12345678 with neither message reads "error
    // 0x12345678".
    if (!error.message().empty())
        return error.message();
    rt::hstring known = rt::message_of(error.code());
    if (!known.empty())
        return known;
    std::ostringstream code;
    code << "error 0x" << std::hex << static_cast<std::uint32_t>(error.code());
    return AsHstring(code.str());
}

// Runs f; an error from the objects it calls fails at `node` with its code.
template <typename F> auto AtNode(const pugi::xml_node& node, rt::hstring context, F&& f) {
    // A MarkupError already names its own node, so it passes through unchanged and is not wrapped
    // a second time at an outer node. Runtime errors keep their code, and other standard
    // exceptions are reported as E_FAIL.
    try {
        return f();
    } catch (const MarkupError&) {
        throw;
    } catch (const rt::hresult_error& error) {
        Fail(node, context + u": " + Describe(error), error.code());
    } catch (const std::exception& error) {
        Fail(node, context + u": " + AsHstring(std::string_view(error.what())), rt::E_FAIL);
    }
}

// The number of an x:ConnectionId attribute.
std::int32_t ConnectionIdOf(const pugi::xml_node& node, const pugi::xml_attribute& attribute) {
    // The whole text must parse as one number greater than zero. "12" gives 12, while "12a" (text
    // left over), "0", "-3" and a value too large for int32 all fail.
    const std::string_view text = attribute.value();
    std::int32_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id <= 0)
        Fail(node, u"x:ConnectionId \"" + AsHstring(text) + u"\" is not a positive number");
    return id;
}

// A property element has a dot in its local name. "Grid.RowDefinitions" and "local:Foo.Bar" are
// property elements; "local:Foo" is an object.
bool IsPropertyElement(const pugi::xml_node& node) {
    return SplitQualifiedName(node.name()).second.find('.') != std::string_view::npos;
}

} // namespace

ObjectBuilder::ObjectBuilder(std::shared_ptr<const MarkupDocument> document, Mode mode,
                             rt::com_ptr<IComponentConnector> component, ResourceScope resources)
    : document_(std::move(document)), mode_(mode), component_(std::move(component)),
      resources_(std::move(resources)) {
    // The root's mc:Ignorable value is a whitespace-separated list of prefixes. "d mc" marks both
    // d and mc as ignorable for the whole document.
    const pugi::xml_node root = document_->Root();
    for (const pugi::xml_attribute& attribute : root.attributes()) {
        const auto [prefix, local] = SplitQualifiedName(attribute.name());
        if (local == "Ignorable" && NamespaceOf(root, prefix) == kCompatibilityNamespace) {
            std::istringstream words(attribute.value());
            for (std::string word; words >> word;)
                ignorable_.insert(word);
        }
    }
}

// Applies the root's attributes and children to a component that already exists instead of
// creating a new one.
void ObjectBuilder::PopulateRoot(const Object& component) {
    const pugi::xml_node root = document_->Root();
    const TypeRef type = types_.Resolve(root, root.name());
    ApplyElement(component, type, root);
}

Object ObjectBuilder::BuildRoot(const pugi::xml_node& node) {
    // The flag is set only in Template mode. The first ApplyElement consumes it, so only the
    // outermost element of a realised template counts as its root.
    atTemplateRoot_ = mode_ == Mode::Template;
    return BuildElement(node);
}

bool ObjectBuilder::IsIgnorable(const pugi::xml_node& node, std::string_view prefix) {
    // A prefix is ignorable when the root listed it, or when the prefix itself maps to the
    // compatibility namespace (as for the mc:Ignorable attribute).
    return ignorable_.contains(prefix) || NamespaceOf(node, prefix) == kCompatibilityNamespace;
}

bool ObjectBuilder::IsXamlDirective(const pugi::xml_node& node, std::string_view name,
                                    std::string_view* directive) {
    const auto [prefix, local] = SplitQualifiedName(name);
    // The prefix's letter does not matter, only the namespace it maps to. Unprefixed names are
    // never directives.
    if (prefix.empty() || NamespaceOf(node, prefix) != kXamlNamespace)
        return false;
    *directive = local;
    return true;
}

std::u16string_view ObjectBuilder::Directive(const pugi::xml_node& node, std::string_view directive,
                                             std::u16string& storage) {
    // The returned view points into `storage`, so the caller's string must outlive it. An absent
    // directive and an empty one both give an empty view.
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        std::string_view local;
        if (IsXamlDirective(node, attribute.name(), &local) && local == directive) {
            storage = Wide(attribute.value());
            return storage;
        }
    }
    return {};
}

Object ObjectBuilder::BuildElement(const pugi::xml_node& node) {
    if (IsPropertyElement(node))
        Fail(node, u"the property element " + AsHstring(std::string_view(node.name())) +
                       u" stands where an object is expected");
    const TypeRef type = types_.Resolve(node, node.name());
    const std::u16string fullName = TypeResolver::FullName(type);
    // Templates and setters are recognised before the constructibility check, since they are built
    // from their markup rather than through the type's own activation.
    if (fullName == kDataTemplate || fullName == kControlTemplate)
        return BuildTemplate(node, type);
    if (fullName == kSetter)
        return BuildSetter(node);

    const bool constructible = AtNode(node, u"cannot use " + AsHstring(fullName), [&] {
        return types_.Usable(type) && types_.Usable(type)->IsConstructible();
    });
    if (!constructible) {
        // A value type written as an element with its text (<x:Double>4</x:Double>,
        // <x:String/> for the empty text).
        const pugi::xml_node text = node.first_child();
        // An element counts as a value written in text when its only child is one text node, as in
        // <x:Double>4</x:Double>. A childless element qualifies only for String, so <x:Double/>
        // fails.
        if ((text && text == node.last_child() && text.type() == pugi::node_pcdata) ||
            (!text && fullName == u"String"))
            return ValueFromText(type, node, Wide(node.child_value()), fullName);
        Fail(node, u"the type " + AsHstring(fullName) + u" cannot be created");
    }
    const Object instance = AtNode(node, u"cannot create " + AsHstring(fullName),
                                   [&] { return type->ActivateInstance(); });
    if (!instance)
        Fail(node, u"creating " + AsHstring(fullName) + u" gave no object");
    // The instance is created first and filled afterwards, so members are set on an existing
    // object in attribute order.
    ApplyElement(instance, type, node);
    return instance;
}

void ObjectBuilder::ApplyElement(const Object& instance, const TypeRef& type,
                                 const pugi::xml_node& node) {
    // Cleared at once, so elements nested below never count as the template root.
    const bool templateRoot = std::exchange(atTemplateRoot_, false);
    // The stack sizes are recorded here and restored at the end of this method. Whatever the
    // subtree pushes, such as a connector, a Resources dictionary or a style target, is dropped
    // once the element is done.
    const std::size_t connectors = connectors_.size();
    const std::size_t resources = resources_.size();
    const std::size_t styleTargets = styleTargets_.size();

    // Kept until every attribute is set, so the element is connected with its attributes in place
    // and before its children are built. A connector it opens is then on the stack while the
    // children are built.
    std::int32_t connectionId = 0;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        std::string_view directive;
        if (IsXamlDirective(node, attribute.name(), &directive)) {
            if (directive == "ConnectionId") {
                connectionId = ConnectionIdOf(node, attribute);
            } else if (directive == "Name") {
                if (const MemberRef name = types_.FindMember(type, u"Name"))
                    SetMemberFromText(instance, name, node, Wide(attribute.value()));
            } else if (directive != "Key" &&
                       std::find(std::begin(kInertDirectives), std::end(kInertDirectives),
                                 directive) == std::end(kInertDirectives)) {
                Fail(node, u"unknown directive x:" + AsHstring(directive));
            }
            continue;
        }
        ApplyAttribute(instance, type, node, attribute);
    }

    if (connectionId != 0) {
        // Connected only at a template root, in Component mode, or under an element that opened a
        // connector; elsewhere in a template, an id has nobody to answer it.
        if (templateRoot || mode_ == Mode::Component || !connectors_.empty())
            Connect(connectionId, instance, node);
    }
    ApplyChildren(instance, type, node);

    connectors_.resize(connectors);
    resources_.resize(resources);
    styleTargets_.resize(styleTargets);
}

void ObjectBuilder::Connect(std::int32_t id, const Object& instance, const pugi::xml_node& node) {
    const rt::hstring context = u"connecting element " + AsHstring(std::to_string(id));
    AtNode(node, context, [&] {
        // In Component mode the component connects every element and is asked for a binding
        // connector for each id. In a template it is asked only when no connector is open yet,
        // that is, at the template's root. A returned connector connects the element and serves
        // its subtree; otherwise the innermost open connector gets the id.
        rt::com_ptr<IComponentConnector> scope;
        if (component_) {
            if (mode_ == Mode::Component)
                component_->Connect(id, instance);
            // Inside a realised template only its root asks for a connector.
            if (mode_ == Mode::Component || connectors_.empty())
                scope = component_->GetBindingConnector(id, instance);
        }
        if (scope) {
            scope->Connect(id, instance);
            connectors_.push_back(scope);
        } else if (!connectors_.empty()) {
            connectors_.back()->Connect(id, instance);
        }
        // The value is unused; it only gives AtNode's lambda a return type.
        return 0;
    });
}

MemberRef ObjectBuilder::MemberFor(const TypeRef& type, const pugi::xml_node& node,
                                   std::string_view name) {
    // With a dot, the part before the last dot names the owning type under the same prefix.
    // "local:Foo.Bar" looks up Bar on local:Foo, while "Width" looks up Width on the element's own
    // type. A prefixed name without a dot is unknown.
    const auto [prefix, local] = SplitQualifiedName(name);
    const std::size_t dot = local.rfind('.');
    TypeRef owner = type;
    std::string_view memberName = local;
    if (dot != std::string_view::npos) {
        std::string ownerName(prefix);
        if (!ownerName.empty())
            ownerName += ':';
        ownerName += local.substr(0, dot);
        owner = types_.Resolve(node, ownerName);
        memberName = local.substr(dot + 1);
    } else if (!prefix.empty()) {
        Fail(node, u"unknown attribute " + AsHstring(name));
    }
    const MemberRef member = AtNode(node, u"cannot look up " + AsHstring(name),
                                    [&] { return types_.FindMember(owner, Wide(memberName)); });
    if (!member)
        Fail(node, u"unknown member " + AsHstring(TypeResolver::FullName(owner)) + u"." +
                       AsHstring(memberName));
    return member;
}

void ObjectBuilder::ApplyAttribute(const Object& instance, const TypeRef& type,
                                   const pugi::xml_node& node,
                                   const pugi::xml_attribute& attribute) {
    const std::string_view name = attribute.name();
    const auto [prefix, local] = SplitQualifiedName(name);
    // Namespace declarations are markup bookkeeping, not members.
    if (name == "xmlns" || prefix == "xmlns")
        return;
    // Ignorable designer attributes and xml:space, xml:lang say nothing about the tree.
    if (!prefix.empty() && (prefix == "xml" || IsIgnorable(node, prefix)))
        return;
    const std::u16string text = Wide(attribute.value());

    // A style's or control template's target type is a type name in markup.
    if (local == "TargetType" && prefix.empty()) {
        if (Style* style = rt::get_self<Style>(instance)) {
            const TypeRef target = types_.Resolve(node, attribute.value());
            style->TargetType(
                AtNode(node, u"TargetType", [&] { return target->UnderlyingType(); }));
            styleTargets_.push_back(target);
            return;
        }
    }
    SetMemberFromText(instance, MemberFor(type, node, name), node, text);
}

Object ObjectBuilder::ValueFromText(const TypeRef& type, const pugi::xml_node& where,
                                    std::u16string_view text, std::u16string_view what) {
    // "{}" escapes a leading brace, so "{}{Hello}" becomes the literal text "{Hello}". Any other
    // text that starts with a brace is a markup extension.
    if (text.starts_with(u"{}"))
        text.remove_prefix(2);
    else if (text.starts_with(u"{"))
        return Extension(where, text);
    try {
        // A conversion error names the text, the target type and the member, and keeps the
        // converter's code.
        return types_.FromString(type, text);
    } catch (const rt::hresult_error& error) {
        Fail(where,
             u"the text \"" + AsHstring(text) + u"\" does not convert to " +
                 AsHstring(TypeResolver::FullName(type)) + u" for " + AsHstring(what) + u": " +
                 Describe(error),
             error.code());
    }
}

void ObjectBuilder::SetMemberFromText(const Object& instance, const MemberRef& member,
                                      const pugi::xml_node& where, std::u16string_view text) {
    const rt::hstring name = member->Name();
    // The member's type chooses how the text converts, so "4" becomes a number for Width and a
    // string for Text.
    const TypeRef memberType = AtNode(where, name, [&] { return member->Type(); });
    const Object value = ValueFromText(memberType, where, text, name);
    AtNode(where, u"cannot set " + name, [&] {
        member->SetValue(instance, value);
        return 0;
    });
}

Object ObjectBuilder::Extension(const pugi::xml_node& where, std::u16string_view text) {
    if (!text.ends_with(u"}"))
        Fail(where, u"unterminated markup extension " + AsHstring(text));
    // "{StaticResource  ResourceKey=Accent}" gives the name "StaticResource", and after the prefix
    // is removed the argument "Accent". Only the literal spelling "x:Null" gives null, whatever
    // namespace x maps to.
    std::u16string_view body = Trim(text.substr(1, text.size() - 2));
    const std::size_t space = body.find_first_of(u" \t\r\n");
    const std::u16string_view name = body.substr(0, space);
    std::u16string_view argument =
        space == std::u16string_view::npos ? std::u16string_view() : Trim(body.substr(space));

    if (name == u"x:Null")
        return nullptr;
    // ThemeResource is looked up in the same way as StaticResource, once, at build time.
    if (name == u"StaticResource" || name == u"ThemeResource") {
        constexpr std::u16string_view kKeyArgument = u"ResourceKey=";
        if (argument.starts_with(kKeyArgument))
            argument = Trim(argument.substr(kKeyArgument.size()));
        if (argument.empty())
            Fail(where, AsHstring(name) + u" needs a resource key");
        return LookupResource(where, argument);
    }
    Fail(where, u"unsupported markup extension " + AsHstring(text));
}

Object ObjectBuilder::LookupResource(const pugi::xml_node& where, std::u16string_view key) {
    const Object boxedKey = rt::box_value(rt::hstring(key));
    // The innermost scope is searched first, so an element's own Resources hide outer entries with
    // the same key. Any entry that yields no dictionary is skipped. The application's resources
    // come last.
    for (auto scope = resources_.rbegin(); scope != resources_.rend(); ++scope)
        if (rt::com_ptr<ResourceDictionary> dictionary = scope->get())
            if (Object value = dictionary->TryLookup(boxedKey))
                return value;
    if (rt::com_ptr<Application> application = Application::Current())
        if (rt::com_ptr<ResourceDictionary> dictionary = application->Resources())
            if (Object value = dictionary->TryLookup(boxedKey))
                return value;
    Fail(where, u"the resource \"" + AsHstring(key) + u"\" is not found");
}

Object ObjectBuilder::KeyOf(const pugi::xml_node& node, const Object& value) {
    std::u16string storage;
    // An explicit x:Key wins, and an empty one counts as absent.
    const std::u16string_view key = Directive(node, "Key", storage);
    if (!key.empty())
        return rt::box_value(rt::hstring(key));
    // A style without a key is the implicit style of its target type.
    if (Style* style = rt::get_self<Style>(value))
        if (!style->TargetType().Name.empty())
            return rt::box_value(style->TargetType().Name);
    Fail(node, u"a dictionary entry needs an x:Key");
}

void ObjectBuilder::ApplyChildren(const Object& instance, const TypeRef& type,
                                  const pugi::xml_node& node) {
    std::vector<pugi::xml_node> content;
    std::u16string text;
    // Children are split three ways. Text is gathered across all text nodes. Property elements are
    // applied at once, in document order, and content elements are applied only after every
    // property element.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += Wide(child.value());
            continue;
        }
        if (child.type() != pugi::node_element)
            continue;
        if (!IsPropertyElement(child)) {
            content.push_back(child);
            continue;
        }
        // Only namespace declarations are allowed on a property element.
        for (const pugi::xml_attribute& attribute : child.attributes())
            if (!std::string_view(attribute.name()).starts_with("xmlns"))
                Fail(child, u"a property element takes no attributes");
        const MemberRef member = MemberFor(type, child, child.name());
        std::vector<pugi::xml_node> values;
        std::u16string valueText;
        for (const pugi::xml_node& value : child.children()) {
            if (value.type() == pugi::node_element)
                values.push_back(value);
            else if (value.type() == pugi::node_pcdata || value.type() == pugi::node_cdata)
                valueText += Wide(value.value());
        }
        SetMemberFromNodes(instance, member, child, values, Trim(valueText));
        // An element's resources serve the rest of its markup.
        if (member->Name() == u"Resources")
            if (auto dictionary = AtNode(child, u"Resources", [&] {
                    return member->GetValue(instance).try_as<ResourceDictionary>();
                }))
                resources_.emplace_back(dictionary);
    }

    // Content text is trimmed, so whitespace between child elements is not taken as text.
    const std::u16string_view contentText = Trim(text);
    if (content.empty() && contentText.empty())
        return;
    // A declared content property takes the content first. Without one, a collection or dictionary
    // type takes the children as its items; anything else fails at the first child.
    if (const MemberRef property =
            AtNode(node, u"content", [&] { return types_.ContentProperty(type); })) {
        SetMemberFromNodes(instance, property, node, content, contentText);
        return;
    }
    if (!contentText.empty())
        Fail(node,
             u"the type " + AsHstring(TypeResolver::FullName(type)) + u" takes no text content");
    if (types_.IsCollection(type) || types_.IsDictionary(type)) {
        AddItems(type, instance, node, content);
        return;
    }
    Fail(content.front(),
         u"the type " + AsHstring(TypeResolver::FullName(type)) + u" has no content property");
}

void ObjectBuilder::SetMemberFromNodes(const Object& instance, const MemberRef& member,
                                       const pugi::xml_node& where,
                                       const std::vector<pugi::xml_node>& nodes,
                                       std::u16string_view text) {
    const rt::hstring name = member->Name();
    // With no elements, the text is converted if there is any; an empty property element sets
    // nothing.
    if (nodes.empty()) {
        if (!text.empty())
            SetMemberFromText(instance, member, where, text);
        return;
    }
    if (!text.empty())
        Fail(where, name + u" takes either elements or text, not both");
    const TypeRef memberType = AtNode(where, name, [&] { return member->Type(); });
    const bool isCollection = AtNode(where, name, [&] {
        return types_.IsCollection(memberType) || types_.IsDictionary(memberType);
    });
    const auto setValue = [&](const Object& value) {
        AtNode(where, u"cannot set " + name, [&] {
            member->SetValue(instance, value);
            return 0;
        });
    };
    if (isCollection) {
        const Object current = AtNode(where, name, [&] { return member->GetValue(instance); });
        // A collection that already exists is added to rather than replaced.
        if (current) {
            // One dictionary without a key replaces the member's dictionary.
            if (nodes.size() == 1 && types_.IsDictionary(memberType) && !member->IsReadOnly()) {
                std::u16string storage;
                if (Directive(nodes.front(), "Key", storage).empty()) {
                    const Object value = BuildElement(nodes.front());
                    if (value.try_as<IResourceDictionary>()) {
                        setValue(value);
                        return;
                    }
                    const Object key = KeyOf(nodes.front(), value);
                    AtNode(nodes.front(), u"cannot add to " + name, [&] {
                        types_.Usable(memberType)->AddToMap(current, key, value);
                        return 0;
                    });
                    return;
                }
            }
            AddItems(memberType, current, where, nodes);
            return;
        }
        // With no collection present, the member can be given one only by a single element on a
        // writable member.
        if (nodes.size() != 1 || member->IsReadOnly())
            Fail(where, name + u" holds no collection to add to");
    }
    // A member that is not a collection takes exactly one element; the second one is reported.
    if (nodes.size() != 1)
        Fail(nodes[1], name + u" takes one value");
    setValue(BuildElement(nodes.front()));
}

void ObjectBuilder::AddItems(const TypeRef& collectionType, const Object& collection,
                             const pugi::xml_node& where,
                             const std::vector<pugi::xml_node>& nodes) {
    const TypeRef usable = types_.Usable(collectionType);
    if (!usable)
        Fail(where, u"cannot add items to " + AsHstring(TypeResolver::FullName(collectionType)));
    const bool dictionary = usable->IsDictionary();
    // Earlier entries of a dictionary serve the later ones.
    const std::size_t resources = resources_.size();
    if (dictionary)
        if (auto resourceDictionary = collection.try_as<ResourceDictionary>())
            resources_.emplace_back(resourceDictionary);
    for (const pugi::xml_node& node : nodes) {
        const Object item = BuildElement(node);
        if (dictionary) {
            const Object key = KeyOf(node, item);
            AtNode(node, u"cannot add to " + usable->FullName(), [&] {
                usable->AddToMap(collection, key, item);
                return 0;
            });
        } else {
            AtNode(node, u"cannot add to " + usable->FullName(), [&] {
                usable->AddToVector(collection, item);
                return 0;
            });
        }
    }
    resources_.resize(resources);
}

Object ObjectBuilder::BuildTemplate(const pugi::xml_node& node, const TypeRef& type) {
    std::int32_t connectionId = 0;
    std::vector<pugi::xml_node> content;
    // Whitespace between elements is allowed, but any other text fails. The single child must be
    // an object element.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            content.push_back(child);
        else if (child.type() == pugi::node_pcdata && !Trim(Wide(child.value())).empty())
            Fail(node, u"a template takes no text");
    }
    if (content.size() != 1 || IsPropertyElement(content.front()))
        Fail(node, u"a template holds exactly one element");

    rt::com_ptr<FrameworkTemplate> made;
    rt::com_ptr<ControlTemplate> controlTemplate;
    if (TypeResolver::FullName(type) == kDataTemplate) {
        made = rt::make_self<DataTemplate>();
    } else {
        controlTemplate = rt::make_self<ControlTemplate>();
        made = controlTemplate;
    }
    // Allowed here: namespace declarations, x:ConnectionId, x:Key and x:DataType, TargetType on a
    // ControlTemplate, and attributes under ignorable prefixes. A TargetType on a DataTemplate is
    // reported as unknown.
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        std::string_view directive;
        if (name == "xmlns" || name.starts_with("xmlns:"))
            continue;
        if (IsXamlDirective(node, name, &directive)) {
            if (directive == "ConnectionId") {
                connectionId = ConnectionIdOf(node, attribute);
            } else if (directive != "Key" && directive != "DataType") {
                Fail(node, u"unknown directive x:" + AsHstring(directive));
            }
        } else if (name == "TargetType" && controlTemplate) {
            controlTemplate->TargetType(types_.Resolve(node, attribute.value())->UnderlyingType());
        } else if (const auto prefix = SplitQualifiedName(name).first;
                   prefix.empty() || !IsIgnorable(node, prefix)) {
            Fail(node, u"unknown template attribute " + AsHstring(name));
        }
    }

    // The template keeps its markup and builds a fresh tree from it each time
    // it is used; it holds its component and resources only weakly.
    rt::weak_ref<rt::IInspectable> component;
    // A weak reference is taken only when the component supports one; otherwise the template's
    // trees are built without a connector.
    if (component_ && component_.try_as<rt::IWeakReferenceSource>())
        component = rt::weak_ref<rt::IInspectable>(component_.as<rt::IInspectable>());
    // The factory copies what it needs. The document pointer keeps the markup alive, and the root
    // node refers into it. The resource scopes are taken as they stand here, so a Resources
    // dictionary declared after the template is not visible to it. Each call builds a new tree,
    // with a connector only while the component is still alive.
    made->SetFactory([document = document_, root = content.front(), component,
                      resources = resources_]() -> rt::com_ptr<UIElement> {
        rt::com_ptr<IComponentConnector> connector;
        if (Object owner = component.get())
            connector = owner.try_as<IComponentConnector>();
        try {
            ObjectBuilder builder(document, Mode::Template, connector, resources);
            const Object tree = builder.BuildRoot(root);
            rt::com_ptr<UIElement> element = tree.try_as<UIElement>();
            // The tree must be a UIElement; anything else fails with E_NOINTERFACE.
            if (!element)
                Fail(root, u"a template's element is not a UIElement", rt::E_NOINTERFACE);
            return element;
        } catch (const MarkupError& error) {
            // A markup failure in a realised template is handed to the document's Raise.
            document->Raise(error);
        }
    });

    const Object instance = made.as<rt::IInspectable>();
    // The template object itself connects under the same rule as elements, except that a template
    // is never the root of a realised template.
    if (connectionId != 0 && (mode_ == Mode::Component || !connectors_.empty()))
        Connect(connectionId, instance, node);
    return instance;
}

Object ObjectBuilder::BuildSetter(const pugi::xml_node& node) {
    const pugi::xml_attribute property = node.attribute("Property");
    if (!property)
        Fail(node, u"a Setter needs a Property");
    const std::string_view propertyName = property.value();
    DependencyPropertyRef dependencyProperty;
    // "Grid.Row" names its owner explicitly. A bare "Width" takes the innermost enclosing Style's
    // TargetType.
    if (const std::size_t dot = propertyName.rfind('.'); dot != std::string_view::npos) {
        const TypeRef owner = types_.Resolve(node, propertyName.substr(0, dot));
        dependencyProperty = types_.FindProperty(owner, Wide(propertyName.substr(dot + 1)));
    } else if (styleTargets_.empty()) {
        Fail(node, u"a Setter outside a Style with a TargetType names no owner for " +
                       AsHstring(propertyName));
    } else {
        dependencyProperty = types_.FindProperty(styleTargets_.back(), Wide(propertyName));
    }
    if (!dependencyProperty)
        Fail(node, u"unknown property " + AsHstring(propertyName) + u" in a Setter");

    Object value;
    bool hasValue = false;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        std::string_view directive;
        // Every x: directive is skipped here, known or not.
        if (name == "Property" || name == "xmlns" || name.starts_with("xmlns:") ||
            IsXamlDirective(node, name, &directive))
            continue;
        if (name != "Value")
            Fail(node, u"unknown Setter attribute " + AsHstring(name));
        // The value converts to the property's own type, which is looked up by its full name.
        const TypeRef valueType = AtNode(node, u"Value", [&] {
            return types_.ByFullName(dependencyProperty->PropertyType().Name);
        });
        value = ValueFromText(valueType, node, Wide(attribute.value()), dependencyProperty->Name());
        hasValue = true;
    }
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // The value comes either from the Value attribute or from one Setter.Value element holding
        // exactly one element; giving both fails.
        if (SplitQualifiedName(child.name()).second != "Setter.Value" || hasValue)
            Fail(child, u"a Setter holds one Value");
        std::vector<pugi::xml_node> values;
        for (pugi::xml_node valueNode = child.first_child(); valueNode;
             valueNode = valueNode.next_sibling())
            if (valueNode.type() == pugi::node_element)
                values.push_back(valueNode);
        if (values.size() != 1)
            Fail(child, u"Setter.Value holds exactly one element");
        value = BuildElement(values.front());
        hasValue = true;
    }
    if (!hasValue)
        Fail(node, u"a Setter needs a Value");
    // The setter pairs the resolved dependency property with its built value.
    return rt::make_self<Setter>(dependencyProperty, value).as<rt::IInspectable>();
}

} // namespace xaml::markup
