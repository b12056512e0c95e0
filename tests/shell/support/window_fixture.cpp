/*
 * Implements the window fixture's helpers: a scope that installs the markup loader and glue and
 * serves the program's markup folder, reading of one caption's text, a walk that gathers every
 * caption property of a tree, and lookup of menu items by caption. MenuItem builds on CaptionsOf
 * and ShownText::Text, so an item is found by the text its bindings put on it rather than by its
 * name. WindowScope releases the window before the application, the reverse of the order in which
 * it makes them.
 */
#include "shell/support/window_fixture.h"

#include "markup/glue_hooks.h"
#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/markup_loader.h"
#include "xaml/markup_uri.h"
#include "xaml/navigation_view.h"
#include "xaml/text_controls.h"

#include <functional>

namespace windowtest {

MarkupFolderScope::MarkupFolderScope() {
    xaml::InstallMarkupLoader();
    markup::InstallGlue();
    // The loader and glue are installed first, so the folder is in place before any markup is read
    // through them.
    xaml::SetAppxFolder(HARROWMERE_MARKUP_FOLDER);
}

MarkupFolderScope::~MarkupFolderScope() {
    // Only the folder is reset here; the loader and glue installed by the constructor stay
    // installed.
    xaml::SetAppxFolder({});
}

std::u16string ShownText::Text() const {
    const Object value = element->GetValue(property);
    // A value that is not a boxed string, null included, reads as the empty string, so a
    // comparison with a caption fails instead of throwing.
    return rt::try_unbox_value<rt::hstring>(value).value_or(rt::hstring()).str();
}

std::vector<ShownText> CaptionsOf(xaml::DependencyObject& root) {
    std::vector<ShownText> captions;
    // Held in a std::function so that the lambda can name itself and hand itself to
    // ForEachLogicalChild for the recursion.
    const std::function<void(xaml::DependencyObject&)> visit = [&](xaml::DependencyObject& node) {
        // Each entry keeps a strong reference, so the elements stay alive after the walk returns.
        rt::com_ptr<xaml::DependencyObject> self(node.get_strong());
        auto add = [&](const xaml::DependencyPropertyRef& property) {
            captions.push_back({self, property});
        };
        // Only the first matching branch adds captions, one property for most kinds and two for
        // info bars and dialogs.
        if (dynamic_cast<xaml::MenuFlyoutItem*>(&node))
            add(xaml::MenuFlyoutItem::TextProperty());
        else if (dynamic_cast<xaml::MenuBarItem*>(&node))
            add(xaml::MenuBarItem::TitleProperty());
        else if (dynamic_cast<xaml::InfoBar*>(&node)) {
            add(xaml::InfoBar::TitleProperty());
            add(xaml::InfoBar::ContentProperty());
        } else if (dynamic_cast<xaml::TextBox*>(&node))
            add(xaml::TextBox::PlaceholderTextProperty());
        else if (dynamic_cast<xaml::ContentDialog*>(&node)) {
            add(xaml::ContentDialog::PrimaryButtonTextProperty());
            add(xaml::ContentDialog::SecondaryButtonTextProperty());
        } else if (dynamic_cast<xaml::NavigationViewItem*>(&node) ||
                   dynamic_cast<xaml::CheckBox*>(&node))
            add(xaml::ContentControl::ContentProperty());
        // Children are visited after the node's own captions are added, so the list comes out in
        // pre-order.
        node.ForEachLogicalChild(visit);
    };
    visit(root);
    return captions;
}

WindowScope::WindowScope(std::optional<xaml::ApplicationTheme> theme)
    : app(rt::make_self<WindowApp>(theme)), window(rt::make_self<MainWindow>()) {}

WindowScope::~WindowScope() {
    // Cleared before the application, so the window is let go while its application still exists.
    window = nullptr;
    app = nullptr;
}

rt::com_ptr<xaml::MenuFlyoutItem> WindowScope::MenuItem(std::u16string_view caption,
                                                        std::u16string_view inside) {
    // With no name the search covers the NavView's subtree; Named records a failure for an unknown
    // name and yields null, which the next check turns into a null result.
    const rt::com_ptr<xaml::DependencyObject> root =
        inside.empty() ? window->NavView().as<xaml::DependencyObject>()
                       : Named<xaml::DependencyObject>(inside);
    if (!root)
        return nullptr;
    // The first match in tree order wins; later items with the same caption are never returned.
    for (const ShownText& shown : CaptionsOf(*root))
        if (auto* item = dynamic_cast<xaml::MenuFlyoutItem*>(shown.element.get()))
            if (shown.Text() == caption)
                return item->get_strong();
    ADD_FAILURE() << "no menu item " << rt::to_utf8(caption);
    return nullptr;
}

void WindowScope::Show(float width, float height) {
    // The size is set before activation, and layout is run last so that elements have their sizes
    // once Show returns.
    window->ClientSize({width, height});
    window->Activate();
    window->Content()->UpdateLayout();
}

} // namespace windowtest
