// TreeViewNode: one node of a tree of content, with its children and the
// depth and parent that follow from them.
#pragma once

#include "xaml/element_collection.h"
#include "xaml/interface_macros.h"
#include "xaml/property_helpers.h"

namespace xaml {

class TreeViewNode;
using TreeViewNodeCollection = ElementCollection<rt::com_ptr<TreeViewNode>>;

XAML_INTERFACE(ITreeViewNode, "2B89ED52-3BBC-42EC-B1E2-6D965C8BF263",
               "Microsoft.UI.Xaml.Controls.ITreeViewNode")

class TreeViewNode final : public rt::composes<TreeViewNode, DependencyObject, ITreeViewNode> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.TreeViewNode";
    TreeViewNode();
    ~TreeViewNode() override;

    XAML_PROPERTY(bool, IsExpanded)
    XAML_PROPERTY(rt::com_ptr<rt::IInspectable>, Content)
    bool HasUnrealizedChildren() const { return hasUnrealizedChildren_; }
    void HasUnrealizedChildren(bool value) { hasUnrealizedChildren_ = value; }
    rt::com_ptr<TreeViewNodeCollection> Children() const { return children_; }
    // The node this node is a child of, or null.
    rt::com_ptr<TreeViewNode> Parent();
    // 0 for a node without a parent.
    std::int32_t Depth();
    bool HasChildren() const { return !children_->Items().empty(); }

    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    rt::com_ptr<TreeViewNodeCollection> children_;
    bool hasUnrealizedChildren_ = false;
};

} // namespace xaml
