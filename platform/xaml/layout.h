// The model's own layout pass: sizes and places every element of a tree from the
// window's client size down (explicit Width/Height, grid rows and columns,
// stacking). The presenter may replace the sizes with those it measured.
#pragma once

namespace xaml {

class UIElement;

// Lays out the whole tree that `element` is in (from its root, at the host
// window's size; a tree without a window keeps its root's own size).
void LayoutTreeOf(UIElement& element);

} // namespace xaml
