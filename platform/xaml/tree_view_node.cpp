/*
 * Each node owns a child collection created with the node as owner; the destructor detaches that
 * owner, because the collection can outlive the node through references returned by Children().
 * Parent and Depth walk LogicalParent through TreeViewNode ancestors only.
 */
#include "xaml/tree_view_node.h"

namespace xaml {

TreeViewNode::TreeViewNode() : children_(rt::make_self<TreeViewNodeCollection>(this)) {}
TreeViewNode::~TreeViewNode() {
    children_->DetachOwner();
}

rt::com_ptr<TreeViewNode> TreeViewNode::Parent() {
    auto* parent = dynamic_cast<TreeViewNode*>(LogicalParent());
    if (!parent)
        return nullptr;
    return parent->get_strong();
}

std::int32_t TreeViewNode::Depth() {
    std::int32_t depth = 0;
    // A grandchild of a root gives 2; the count stops at the first ancestor that is not a
    // TreeViewNode.
    for (auto* node = dynamic_cast<TreeViewNode*>(LogicalParent()); node;
         node = dynamic_cast<TreeViewNode*>(node->LogicalParent()))
        ++depth;
    return depth;
}

void TreeViewNode::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    children_->VisitChildren(visit);
}

} // namespace xaml
