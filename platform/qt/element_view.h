// One presented element: the Qt widget that draws it, kept in step with the
// element's properties (Refresh) and children (RebuildChildren). Views live as
// children of their widgets and are found by element through the registry.
#pragma once

#include "xaml/framework_element.h"
#include "xaml/ui_element.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>

namespace qt {

class ViewRegistry;

class ElementView : public QObject {
    Q_OBJECT

  public:
    ElementView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* widget);
    ~ElementView() override;

    xaml::UIElement& Element() const { return *element_; }
    const rt::com_ptr<xaml::UIElement>& ElementRef() const { return element_; }
    QWidget* Widget() const { return widget_; }

    // Model -> widget: every property the widget shows.
    virtual void Refresh();
    // Model -> widget: whether the widget shows (visibility, rendering held back).
    void RefreshVisibility();
    // Model -> widget: the element's children were replaced.
    virtual void RebuildChildren() {}
    // Model -> widget: one child of one of the element's collections was
    // inserted, removed or replaced at `index`, or all were (Reset). By
    // default the children are rebuilt and everything refreshed.
    virtual void OnChildrenChanged(const void* collection, rt::CollectionChange change,
                                   std::uint32_t index);
    // One property changed (by default everything is refreshed).
    virtual void OnProperty(const xaml::DependencyProperty& property);

    // The name assistive technologies read for the widget: the element's
    // AutomationProperties.Name; empty for the name Qt gives the widget itself
    // (a button's text). Refresh gives it to the widget.
    virtual QString AccessibleName() const;

    // Widget -> model: sizes and positions, and the context flyout on a right
    // click.
    bool eventFilter(QObject* watched, QEvent* event) override;

  protected:
    ViewRegistry& registry_;
    // Set while the view writes into its widget, so widget signals caused by it
    // are not sent back to the model.
    bool updating_ = false;

  private:
    // What eventFilter tells the model of an event of the widget; whether it was handled.
    bool ReportEvent(QEvent* event);

    // False once the registry is gone: widgets handed to deleteLater may be
    // deleted after their presenter.
    std::shared_ptr<const bool> registryAlive_;
    rt::com_ptr<xaml::UIElement> element_;
    QPointer<QWidget> widget_;
    bool cursorSet_ = false;
    // The theme whose palette the widget was given last (a palette set again
    // reaches every child widget, so it is set only when it changes).
    std::optional<xaml::ElementTheme> paletteTheme_;
};

// Raises `flag` for a scope.
class UpdatingScope {
  public:
    explicit UpdatingScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~UpdatingScope() { flag_ = previous_; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

  private:
    bool& flag_;
    bool previous_;
};

class ViewRegistry {
  public:
    ViewRegistry() = default;
    ~ViewRegistry() { *alive_ = false; }
    ViewRegistry(const ViewRegistry&) = delete;
    ViewRegistry& operator=(const ViewRegistry&) = delete;

    std::shared_ptr<const bool> Alive() const { return alive_; }
    ElementView* Find(const xaml::DependencyObject* element) const;
    void Add(ElementView& view);
    void Remove(ElementView& view);

    // The widget of a child element placed inside `parent`: the element's view
    // when its widget already sits in `parent`, else a new view.
    QWidget* Present(const rt::com_ptr<xaml::UIElement>& element, QWidget* parent);
    // Drops a widget that no longer shows anything: its views are forgotten at
    // once, the widget goes away when control returns to the event loop.
    void Discard(QWidget* widget);

    // The nearest presented object at or above `object` in the logical tree.
    ElementView* NearestView(xaml::DependencyObject* object) const;

    // The window widget that shows a tree (set by the presenter).
    QWidget* WindowWidgetOf(QWidget* widget) const;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unordered_map<const xaml::DependencyObject*, ElementView*> views_;
};

// Makes the view (and widget) of an element, inside `parent`.
ElementView* CreateView(ViewRegistry& registry, const rt::com_ptr<xaml::UIElement>& element,
                        QWidget* parent);

// The element's object as a UIElement reference, or null.
rt::com_ptr<xaml::UIElement> AsElement(const rt::com_ptr<rt::IInspectable>& object);

} // namespace qt
