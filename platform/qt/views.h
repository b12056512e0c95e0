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

#include <set>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;

namespace qt {

class GridPanelLayout;

// Grid: rows and columns; the columns' actual widths go back to the model.
class GridView final : public ElementView {
  public:
    GridView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void Refresh() override;
    void OnProperty(const xaml::DependencyProperty& property) override;
    // A child's cell (attached row/column) or the tracks changed.
    void UpdateCells();

  private:
    xaml::Grid& Grid() const;
    GridPanelLayout* layout_;
};

class StackPanelView final : public ElementView {
  public:
    StackPanelView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void Refresh() override;

  private:
    QBoxLayout* layout_;
};

class TextBlockView final : public ElementView {
  public:
    TextBlockView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
};

class TextBoxView final : public ElementView {
  public:
    TextBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void Refresh() override;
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

// A list: its realised item containers, one under the other; clicks on an item
// reach the model as item clicks.
class ListViewView final : public ElementView {
  public:
    ListViewView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element, QWidget* parent);
    void RebuildChildren() override;
    void Refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* items_;
    QBoxLayout* layout_;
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
