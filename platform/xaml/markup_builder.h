// Builds objects from a parsed markup tree: object elements, attributes,
// property elements, content properties, collections and dictionaries, x:Name,
// x:Key, attached properties, styles with setters, templates kept as factories
// and realised later, {StaticResource}, and the connection of numbered
// elements (x:ConnectionId) to the component and the connectors it returns.
#pragma once

#include "xaml/markup_connector.h"
#include "xaml/markup_document.h"
#include "xaml/markup_types.h"
#include "xaml/style.h"

#include <set>
#include <string>
#include <vector>

namespace xaml::markup {

using ResourceScope = std::vector<rt::weak_ref<ResourceDictionary>>;

class ObjectBuilder {
  public:
    enum class Mode {
        // The markup's own scope: every numbered element reaches the
        // component's Connect and GetBindingConnector.
        Component,
        // A realised template: its root reaches the component's
        // GetBindingConnector; the elements inside reach the connector it
        // returned.
        Template,
    };

    ObjectBuilder(std::shared_ptr<const MarkupDocument> document, Mode mode,
                  rt::com_ptr<IComponentConnector> component, ResourceScope resources = {});

    // Applies the document's root element to an existing component.
    void PopulateRoot(const Object& component);
    // Builds one element (a template's content) and returns it.
    Object BuildRoot(const pugi::xml_node& node);

  private:
    Object BuildElement(const pugi::xml_node& node);
    Object BuildTemplate(const pugi::xml_node& node, const TypeRef& type);
    Object BuildSetter(const pugi::xml_node& node);
    void ApplyElement(const Object& instance, const TypeRef& type, const pugi::xml_node& node);
    void ApplyAttribute(const Object& instance, const TypeRef& type, const pugi::xml_node& node,
                        const pugi::xml_attribute& attribute);
    void ApplyChildren(const Object& instance, const TypeRef& type, const pugi::xml_node& node);
    void SetMemberFromText(const Object& instance, const MemberRef& member,
                           const pugi::xml_node& where, std::u16string_view text);
    void SetMemberFromNodes(const Object& instance, const MemberRef& member,
                            const pugi::xml_node& where, const std::vector<pugi::xml_node>& nodes,
                            std::u16string_view text);
    void AddItems(const TypeRef& collectionType, const Object& collection,
                  const pugi::xml_node& where, const std::vector<pugi::xml_node>& nodes);
    void Connect(std::int32_t id, const Object& instance, const pugi::xml_node& node);

    // The member an attribute or property-element name stands for at `node`
    // ("Width" of the element's type, "Grid.Row" of the owner's).
    MemberRef MemberFor(const TypeRef& type, const pugi::xml_node& node, std::string_view name);
    Object ValueFromText(const TypeRef& type, const pugi::xml_node& where, std::u16string_view text,
                         std::u16string_view what);
    // {StaticResource Key}, {ThemeResource Key}, {x:Null}.
    Object Extension(const pugi::xml_node& where, std::u16string_view text);
    Object LookupResource(const pugi::xml_node& where, std::u16string_view key);
    Object KeyOf(const pugi::xml_node& node, const Object& value);
    bool IsXamlDirective(const pugi::xml_node& node, std::string_view name,
                         std::string_view* directive);
    std::u16string_view Directive(const pugi::xml_node& node, std::string_view directive,
                                  std::u16string& storage);
    bool IsIgnorable(const pugi::xml_node& node, std::string_view prefix);

    std::shared_ptr<const MarkupDocument> document_;
    Mode mode_;
    rt::com_ptr<IComponentConnector> component_;
    TypeResolver types_;
    ResourceScope resources_;
    std::vector<rt::com_ptr<IComponentConnector>> connectors_;
    std::vector<TypeRef> styleTargets_;
    std::set<std::string, std::less<>> ignorable_;
    bool atTemplateRoot_ = false;
};

} // namespace xaml::markup
