// The views of the element kinds the presenter draws.
#pragma once

#include "qt/element_view.h"

#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/flyouts.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/progress_bar.h"
#include "xaml/selectors.h"
#include "xaml/shapes.h"
#include "xaml/text_controls.h"

#include <QPointer>

#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

class QAbstractScrollArea;
class QBoxLayout;
class QButtonGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;

namespace qt {

class GridPanelLayout;

// The widgets of a panel's children in the children's order (null where a
// child has none), so that one change of the children touches one widget.
class PanelChildWidgets {
  public:
    // Where a child's widget goes: its position among the panel's widgets.
    using Place = std::function<void(QWidget* widget, int position,
                                     const rt::com_ptr<xaml::UIElement>& child)>;
    using Unplace = std::function<void(QWidget* widget)>;

    // Presents every child anew (reusing the widgets of children kept) and
    // discards the widgets of children gone.
    void Rebuild(ViewRegistry& registry, QWidget* parent, const xaml::UIElementCollection& children,
                 const std::vector<QWidget*>& before, const Place& place);
    // Follows one insert, removal or replacement at `index`; false when the
    // change does not fit what is shown (the caller rebuilds).
    bool Follow(ViewRegistry& registry, QWidget* parent, const xaml::UIElementCollection& children,
                rt::CollectionChange change, std::uint32_t index, const Place& place,
                const Unplace& unplace);

  private:
    int PositionOf(std::size_t index) const;
    std::vector<QPointer<QWidget>> widgets_;
};

// Grid: rows and columns; the columns' actual widths go back to the model.
class GridView final : public ElementView {
  public:
    GridView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void OnChildrenChanged(const void* collection, rt::CollectionChange change,
                           std::uint32_t index) override;
    void Refresh() override;
    void OnProperty(const xaml::DependencyProperty& property) override;
    // A child's cell (attached row/column) or the tracks changed.
    void UpdateCells();

  private:
    xaml::Grid& Grid() const;
    GridPanelLayout* layout_;
    PanelChildWidgets children_;
};

class StackPanelView final : public ElementView {
  public:
    StackPanelView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void OnChildrenChanged(const void* collection, rt::CollectionChange change,
                           std::uint32_t index) override;
    void Refresh() override;

  private:
    QBoxLayout* layout_;
    PanelChildWidgets children_;
};

// One line of text, cut with an ellipsis where its room ends (its whole text then shows as a
// tooltip); in a dialog it wraps instead.
class TextBlockView final : public ElementView {
  public:
    TextBlockView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
    // A new text sets the text alone (the common change of a list row).
    void OnProperty(const xaml::DependencyProperty& property) override;
};

// A text box is named by its own name, else its placeholder, else the label just before it in
// its panel (a text block, or an info bar's title or message).
class TextBoxView final : public ElementView {
  public:
    TextBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
    QString AccessibleName() const override;
};

class ButtonView final : public ElementView {
  public:
    ButtonView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
};

class CheckBoxView final : public ElementView {
  public:
    CheckBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
};

class ComboBoxView final : public ElementView {
  public:
    ComboBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
    void RebuildChildren() override;
    // Its own name, else its choices: what it chooses, not its current value.
    QString AccessibleName() const override;
};

class RadioButtonsView final : public ElementView {
  public:
    RadioButtonsView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
    void RebuildChildren() override;

  private:
    QLabel* header_;
    QBoxLayout* layout_;
    QButtonGroup* group_;
};

class ProgressBarView final : public ElementView {
  public:
    ProgressBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
};

class RectangleView final : public ElementView {
  public:
    RectangleView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
};

class InfoBarView final : public ElementView {
  public:
    InfoBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
    void RebuildChildren() override;
    // Its own name, else its title: what the controls inside it are about.
    QString AccessibleName() const override;

  private:
    QLabel* title_;
    QLabel* message_;
    QToolButton* close_;
    QBoxLayout* content_;
};

// Any other content control (a frame, a list item): its content element or text.
class ContentControlView : public ElementView {
  public:
    ContentControlView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                       QWidget* parent);
    void Refresh() override;
    void RebuildChildren() override;

  protected:
    QBoxLayout* layout_;
    QLabel* text_ = nullptr;
};

// A list: a scroll area as tall as all its items, showing the realised item
// containers one under the other at their items' places. Scrolling and
// resizing tell the list its view, which realises and recycles containers to
// fit; the widget of a recycled container is kept hidden for its next item.
// Clicks on an item reach the model as item clicks. To assistive technologies
// it is a list of rows, each named by what it shows and pressed as a click.
// The list is one Tab stop; once it has the focus, its current row holds it:
// the arrow keys, Home, End, Page Up and Page Down move the focus between rows
// (scrolling it into view), and Space or Enter click the focused row.
class ListViewView final : public ElementView {
  public:
    ListViewView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void Refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    xaml::ListViewBase& List() const;
    // A key pressed in the list or one of its rows; true when it was the list's.
    bool OnKey(const QKeyEvent& key);
    // Makes the item at `index` the current one, scrolls it into view and focuses its row.
    void MakeCurrent(int index);
    // The shown row of the current item, or null.
    QWidget* CurrentRow() const;
    void FocusCurrentRow();
    // Tells the list the view shown now, then places the rows.
    void ReportViewport();
    // Places the realised containers' widgets, hides those of recycled
    // containers and discards the rest; sets the scroll range.
    void PlaceRows();

    QAbstractScrollArea* area_;
    // The area's viewport, kept for the event filter: the area's own events still reach the
    // filter while the area is being destroyed, when it can no longer be asked for its viewport.
    QWidget* viewport_;
    std::unordered_map<const xaml::DependencyObject*, QPointer<QWidget>> rows_;
    // The index of the item whose row the keyboard is on; -1 before the first.
    int current_ = -1;
    // Set while the view itself changes the list's view or places rows.
    bool placing_ = false;
    bool bufferQueued_ = false;
};

class MenuBarView final : public ElementView {
  public:
    MenuBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void Refresh() override;
    void OnProperty(const xaml::DependencyProperty& property) override;

  private:
    QMenuBar* bar_;
};

// A control of the program's own (or any control without a view of its kind):
// pointer input goes to the model, its template's tree is shown inside.
class CustomControlView final : public ElementView {
  public:
    CustomControlView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                      QWidget* parent);
    void RebuildChildren() override;

  private:
    QBoxLayout* layout_;
};

// An element that takes no room of its own in the layout (a content dialog
// stands in the tree but opens as a window of its own).
class PlaceholderView final : public ElementView {
  public:
    PlaceholderView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
};

// A navigation item: a flat, checkable button; a click taps (and so invokes) it.
class NavigationItemView final : public ElementView {
  public:
    NavigationItemView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                       QWidget* parent);
    void Refresh() override;
    // Its whole caption (the button may show it cut).
    QString AccessibleName() const override;
    // A new width cuts the caption anew.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class NavigationViewView final : public ElementView {
  public:
    NavigationViewView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                       QWidget* parent);
    void RebuildChildren() override;
    void Refresh() override;
    void OnProperty(const xaml::DependencyProperty& property) override;

  private:
    xaml::NavigationView& View() const;
    QWidget* pane_;
    QLabel* title_;
    QBoxLayout* paneLayout_;
    QBoxLayout* contentLayout_;
};

// Fills a QMenu with the items of a menu-item collection; choosing one invokes it.
void FillMenu(QMenu& menu, const xaml::MenuFlyoutItems& items);

// Removes and discards every widget a layout holds.
void ClearLayout(ViewRegistry& registry, QLayout& layout, QWidget* keep = nullptr);
// Takes every widget out of a layout (the widgets stay alive).
std::vector<QWidget*> TakeWidgets(QLayout& layout);
// Discards the widgets of `before` that are not in `kept`.
void DiscardUnused(ViewRegistry& registry, const std::vector<QWidget*>& before,
                   const std::set<QWidget*>& kept);

} // namespace qt
