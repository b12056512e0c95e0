/*
 * Chooses the view class for an element by testing its dynamic type against the element kinds in a
 * fixed order and taking the first match. The order matters: narrower kinds come before the
 * broader ones that would also match, such as ContentControl and then Control. An element of no
 * listed kind gets a plain ElementView over an empty QWidget.
 */
#include "qt/views.h"

namespace qt {

namespace {

// dynamic_cast of a null pointer yields null, so a null element matches no kind and reaches the
// final fallback.
template <typename Element> bool Is(const rt::com_ptr<xaml::UIElement>& element) {
    return dynamic_cast<Element*>(element.get()) != nullptr;
}

} // namespace

ElementView* CreateView(ViewRegistry& registry, const rt::com_ptr<xaml::UIElement>& element,
                        QWidget* parent) {
    // Tested first, so a content dialog never gets a content-control view and takes no room in the
    // layout.
    if (Is<xaml::ContentDialog>(element))
        return new PlaceholderView(registry, element, parent);
    if (Is<xaml::Grid>(element))
        return new GridView(registry, element, parent);
    if (Is<xaml::StackPanel>(element))
        return new StackPanelView(registry, element, parent);
    if (Is<xaml::TextBlock>(element))
        return new TextBlockView(registry, element, parent);
    if (Is<xaml::TextBox>(element))
        return new TextBoxView(registry, element, parent);
    // Tested before ButtonBase, so toggle buttons become check boxes rather than push buttons.
    if (Is<xaml::ToggleButton>(element))
        return new CheckBoxView(registry, element, parent);
    if (Is<xaml::ButtonBase>(element))
        return new ButtonView(registry, element, parent);
    if (Is<xaml::ComboBox>(element))
        return new ComboBoxView(registry, element, parent);
    if (Is<xaml::RadioButtons>(element))
        return new RadioButtonsView(registry, element, parent);
    if (Is<xaml::ListViewBase>(element))
        return new ListViewView(registry, element, parent);
    if (Is<xaml::ProgressBar>(element))
        return new ProgressBarView(registry, element, parent);
    if (Is<xaml::InfoBar>(element))
        return new InfoBarView(registry, element, parent);
    if (Is<xaml::MenuBar>(element))
        return new MenuBarView(registry, element, parent);
    if (Is<xaml::Shape>(element))
        return new RectangleView(registry, element, parent);
    if (Is<xaml::NavigationView>(element))
        return new NavigationViewView(registry, element, parent);
    if (Is<xaml::NavigationViewItemBase>(element))
        return new NavigationItemView(registry, element, parent);
    // Only content controls not caught by an earlier, more specific test reach this line.
    if (Is<xaml::ContentControl>(element))
        return new ContentControlView(registry, element, parent);
    // The last typed test: any remaining control shows its template's tree with pointer input
    // going to the model.
    if (Is<xaml::Control>(element))
        return new CustomControlView(registry, element, parent);
    // Any other element: an empty area of its own size.
    return new ElementView(registry, element, new QWidget(parent));
}

} // namespace qt
