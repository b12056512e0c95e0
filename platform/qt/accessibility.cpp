/*
 * Supplies Qt with accessible interfaces for widgets and actions that carry this file's dynamic
 * properties. The factory, Interfaces, picks an interface class from the object's type and
 * properties, and the Set functions write those properties. Qt keeps the first interface it built
 * for an object, so each setter that changes what the factory would choose drops a cached
 * interface that no longer fits, and the next query builds a new one. RoleWidget,
 * ShownChildrenWidget, NamedChoice and PercentBar extend QAccessibleWidget, overriding child
 * lists, names, states or values. NamedMenuItem builds a menu entry's interface from its QAction
 * and the menu bar or menu that shows it.
 */
#include "qt/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace qt {

namespace {

// Dynamic properties that carry what this file reads.
constexpr char kRoleProperty[] = "harrowmereAccessibleRole";
// An empty name is stored as an invalid QVariant, so the factory's isEmpty test treats a cleared
// name as no name.
constexpr char kNameProperty[] = "harrowmereAccessibleName";
// Read only for direct child menus of a Window-role RoleWidget, and only while they are visible.
constexpr char kFlyoutProperty[] = "harrowmereAccessibleFlyout";
constexpr char kSelectedProperty[] = "harrowmereAccessibleSelected";
// Only combo boxes with this property set get NamedChoice; all others keep Qt's own interface.
constexpr char kChoiceProperty[] = "harrowmereAccessibleChoice";

// A progress bar's share done, as a percentage (0 for a busy bar).
double PercentOf(const QProgressBar& bar) {
    // With minimum 10, maximum 60 and value 35, span is 50 and the result is 100 * 25 / 50 = 50. A
    // busy bar (0 to 0) has span 0 and reads 0 without dividing.
    const int span = bar.maximum() - bar.minimum();
    return span > 0 ? 100.0 * (bar.value() - bar.minimum()) / span : 0.0;
}
// The factory checks this before the role property, so a widget with both becomes a
// ShownChildrenWidget.
constexpr char kShownChildrenProperty[] = "harrowmereAccessibleShownChildren";

// A widget with a role of its own. A list row is named by what it shows and a page tab by its
// text; both can be pressed, as a click of the pointer does, and a tab whose page shows is
// selected. A window lists the flyout menus it has open after its own children.
class RoleWidget final : public QAccessibleWidget {
  public:
    RoleWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Flyouts come after the widget's own children, so a flyout's index is the base child count
    // plus its place among the open flyouts; child and indexOfChild keep that same order.
    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(Flyouts().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        // With 3 own children and two open flyouts, index 4 gives the second flyout and index 5
        // gives null. The list is rebuilt on each call, so a menu that closes shifts later indices
        // at once.
        const std::vector<QMenu*> flyouts = Flyouts();
        const auto at = static_cast<std::size_t>(index - own);
        return at < flyouts.size() ? QAccessible::queryAccessibleInterface(flyouts[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QMenu*> flyouts = Flyouts();
        // Flyouts are matched first, by object identity; any other child goes to the base lookup.
        for (std::size_t i = 0; i < flyouts.size(); ++i)
            if (child && child->object() == flyouts[i])
                return QAccessibleWidget::childCount() + static_cast<int>(i);
        return QAccessibleWidget::indexOfChild(child);
    }

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        // Only an empty name is replaced, so an accessible name set on the widget wins over its
        // shown text, and roles other than list row and page tab keep the base name.
        if (t == QAccessible::Name && text.isEmpty() && Pressable())
            text = ShownTextOf(*widget());
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // A pressable button reports selected from its checked state.
        if (auto* button = qobject_cast<QAbstractButton*>(widget()); button && Pressable()) {
            state.selectable = true;
            state.selected = button->isChecked();
        }
        // For a list row this overrides any selected value taken from a button above: it comes
        // from the property SetAccessibleSelected writes, read anew on each call.
        if (role() == QAccessible::ListItem) {
            state.selectable = true;
            state.selected = widget()->property(kSelectedProperty).toBool();
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is prepended, ahead of the base class's actions.
        if (Pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        // Any other action name, and any action on a widget that is neither a list row nor a page
        // tab, goes to the base class.
        if (!Pressable() || name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // A button is clicked through its own API, which emits its clicked signal and toggles it
        // when checkable.
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            button->click();
            return;
        }
        // What a click of the left button gives the row.
        QWidget* row = widget();
        // Press and release land at the row's centre, for example (100, 12) in a 200 by 24 row,
        // with the global position mapped from it so handlers reading either coordinate agree.
        const QPointF local(row->width() / 2.0, row->height() / 2.0);
        const QPointF global = row->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the press is handled before the release is sent; the
        // release carries NoButton because the left button is no longer held.
        QCoreApplication::sendEvent(row, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(row, &release);
    }

  private:
    bool Pressable() const {
        // Decides the press action, the name fallback and the button's selected state.
        return role() == QAccessible::ListItem || role() == QAccessible::PageTab;
    }
    // Qt lists no popup among the application's windows, and a flyout has no menu bar that
    // leads to it: its window leads to it instead (the menu's own parent is that window).
    std::vector<QMenu*> Flyouts() const {
        // Only a Window-role widget has flyouts; for it, each direct child QMenu that is visible
        // and carries the flyout property counts, in child order.
        std::vector<QMenu*> flyouts;
        if (role() != QAccessible::Window)
            return flyouts;
        for (QObject* child : widget()->children())
            if (auto* menu = qobject_cast<QMenu*>(child);
                menu && menu->isVisible() && menu->property(kFlyoutProperty).toBool())
                flyouts.push_back(menu);
        return flyouts;
    }
};

// A plain widget (a client area) whose hidden child widgets are not there for assistive
// technologies: its children are the shown ones, in child order.
class ShownChildrenWidget final : public QAccessibleWidget {
  public:
    explicit ShownChildrenWidget(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Client) {}

    // The count is recomputed from the widget's current children on each call, so showing or
    // hiding a row changes the indices immediately.
    int childCount() const override { return static_cast<int>(ShownChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> shown = ShownChildren();
        // A negative or too-large index gives null rather than reading past the list.
        if (index < 0 || static_cast<std::size_t>(index) >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> shown = ShownChildren();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (child && child->object() == shown[i])
                return static_cast<int>(i);
        // A hidden or unknown child gets -1, since it is not listed.
        return -1;
    }

  private:
    std::vector<QWidget*> ShownChildren() const {
        std::vector<QWidget*> shown;
        // A child that is a window of its own is left out, as is one hidden itself; isHidden tests
        // the child's own flag, not its ancestors'.
        for (QObject* child : widget()->children())
            if (auto* childWidget = qobject_cast<QWidget*>(child);
                childWidget && !childWidget->isWindow() && !childWidget->isHidden())
                shown.push_back(childWidget);
        return shown;
    }
};

// A menu entry (of a menu bar or a menu) named other than by its text; otherwise what Qt's
// own menu entries are: the entry's place, state, submenu and its press or open action.
class NamedMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit NamedMenuItem(QAction* action) : action_(action) {}

    // Valid only while the action lives and some menu bar or menu has it among its associated
    // objects.
    bool isValid() const override { return action_ && Owner(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QWidget* owner = Owner();
        // The window is the native window of the owner's top-level widget; without an owner there
        // is none.
        return owner ? owner->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Owner());
    }
    // An entry with a submenu has it as its one child, at index 0.
    int childCount() const override { return Submenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Submenu() ? QAccessible::queryAccessibleInterface(Submenu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && Submenu() && child->object() == Submenu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Only the submenu can be hit; a point outside it, or an entry without one, gives null.
        QAccessibleInterface* submenu = child(0);
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!action_)
            return {};
        switch (t) {
        case QAccessible::Name:
            // The name is the property alone, never the action's text; the factory builds this
            // class only when that property is non-empty.
            return action_->property(kNameProperty).toString();
        case QAccessible::Description:
            // The tooltip counts as a description only when it differs from the text, since
            // QAction's tooltip falls back to its text.
            return action_->toolTip() != action_->text() ? action_->toolTip() : QString();
        case QAccessible::Accelerator:
            return action_->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    // Texts cannot be set through accessibility; the call is ignored.
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QWidget* owner = Owner();
        // actionGeometry is in the owner's coordinates; shifting by the owner's global origin
        // gives screen coordinates, so an entry at (40, 0) in a bar whose origin is at (300, 200)
        // reports (340, 200).
        if (auto* bar = qobject_cast<QMenuBar*>(owner))
            return bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        QWidget* owner = Owner();
        // Invisible when there is no owner, the owner is not visible or the action itself is
        // hidden.
        if (!owner || !owner->isVisible() || !action_->isVisible())
            state.invisible = true;
        // An entry is focused when its menu bar or menu has it as the active, highlighted action.
        if (auto* bar = qobject_cast<QMenuBar*>(owner); bar && bar->activeAction() == action_)
            state.focused = true;
        if (auto* menu = qobject_cast<QMenu*>(owner); menu && menu->activeAction() == action_)
            state.focused = true;
        state.disabled = !action_->isEnabled();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        state.hasPopup = Submenu() != nullptr;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; every other type gives null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!action_)
            return {};
        // An entry offers exactly one action: show menu when it has a submenu, press otherwise.
        return {Submenu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        // Nothing happens for a disabled entry or one whose action is gone.
        if (!action_ || !action_->isEnabled())
            return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            // Show menu toggles: an open submenu is hidden; otherwise the entry is made its
            // owner's active action.
            if (Submenu() && Submenu()->isVisible())
                Submenu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(Owner()))
                bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(Owner()))
                menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // The menu bar or menu the entry stands in.
    QWidget* Owner() const {
        if (!action_)
            return nullptr;
        // The first associated menu bar or menu found wins, so an action added to several reports
        // only that one.
        for (QObject* object : action_->associatedObjects())
            if (qobject_cast<QMenuBar*>(object) || qobject_cast<QMenu*>(object))
                return static_cast<QWidget*>(object);
        return nullptr;
    }
    QMenu* Submenu() const { return action_ ? action_->menu<QMenu*>() : nullptr; }

    // A QPointer, so once the action is destroyed every method sees null and isValid turns false.
    QPointer<QAction> action_;
};

// A progress bar whose value reads as a percentage of what is done (0 to 100), however many
// steps the bar draws; a busy bar reads 0 and busy.
class PercentBar final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit PercentBar(QProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The value interface is this object itself; every other interface type goes to the base
        // class.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Busy only for the 0-to-0 range; a bar with equal nonzero bounds is not busy yet still
        // reads 0 through PercentOf.
        state.busy = Bar().minimum() == 0 && Bar().maximum() == 0;
        return state;
    }

    QVariant currentValue() const override { return PercentOf(Bar()); }
    // The value is read-only to assistive technologies.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override {
        // One of the bar's steps as a share of 100: a 0-to-40 bar gives 2.5, a busy bar gives 0.
        const int span = Bar().maximum() - Bar().minimum();
        return span > 0 ? 100.0 / span : 0.0;
    }

  private:
    // The object is the bar passed to the constructor, which the cast relies on.
    const QProgressBar& Bar() const { return *static_cast<const QProgressBar*>(object()); }
};

// A choice (a combo box) named for what it chooses: by its accessible name. Qt's own reads its
// current value as its name on Linux; here the value is its value alone. Its list is its
// child, as with Qt's own, and pressing it opens the list.
class NamedChoice final : public QAccessibleWidget {
  public:
    explicit NamedChoice(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // Only the value is overridden; the name and every other text come from QAccessibleWidget.
        if (t == QAccessible::Value)
            return Box().currentText();
        return QAccessibleWidget::text(t);
    }
    // The popup view is the one child, at index 0, whether or not it shows.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Box().view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Expanded follows whether the popup view is visible at the moment of the call.
        state.expanded = Box().view()->isVisible();
        state.hasPopup = true;
        return state;
    }
    QStringList actionNames() const override {
        // Show menu and press both open or close the list, and come before the base actions.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            // Box() returns a const reference, so the cast is needed to open or close the popup.
            auto& box = const_cast<QComboBox&>(Box());
            if (box.view()->isVisible())
                box.hidePopup();
            else
                box.showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

  private:
    const QComboBox& Box() const { return *static_cast<const QComboBox*>(object()); }
};

// Qt calls this factory for objects without an interface. The tests run in order and the first
// match wins, so every progress bar, subclasses included, becomes a PercentBar whatever its
// properties; null leaves the object to Qt's other factories.
QAccessibleInterface* Interfaces(const QString&, QObject* object) {
    if (!object)
        return nullptr;
    if (auto* bar = qobject_cast<QProgressBar*>(object))
        return new PercentBar(bar);
    if (auto* box = qobject_cast<QComboBox*>(object);
        box && box->property(kChoiceProperty).toBool())
        return new NamedChoice(box);
    // An action without the name property gets null here instead of reaching the widget checks.
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (!action->property(kNameProperty).toString().isEmpty())
            return new NamedMenuItem(action);
        return nullptr;
    }
    if (object->isWidgetType()) {
        if (object->property(kShownChildrenProperty).toBool())
            return new ShownChildrenWidget(static_cast<QWidget*>(object));
        // A widget never given a role has an invalid property and gets null; a valid one is cast
        // straight to a role.
        const QVariant role = object->property(kRoleProperty);
        if (role.isValid())
            return new RoleWidget(static_cast<QWidget*>(object),
                                  static_cast<QAccessible::Role>(role.toInt()));
    }
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    // The function-local static runs the lambda once, even with concurrent callers, so the factory
    // is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(&Interfaces);
        return true;
    }();
    (void)installed;
}

namespace {

// Qt keeps the interface it made first for an object (an accessibility event may have made one
// while the widget was being made, even while no assistive technology listens): one that no
// longer fits is dropped, so the next question makes it anew.
template <typename Fits> void DropInterfaceUnless(QObject& object, Fits fits) {
    // Querying may build an interface now if none is cached; only one that fails the test is
    // deleted, by its unique id, from Qt's cache.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(&object))
        if (!fits(*known))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
    // The property is written first, so an interface rebuilt after the drop reads the new role; a
    // cached one already reporting that role is kept.
    widget.setProperty(kRoleProperty, static_cast<int>(role));
    DropInterfaceUnless(widget, [&](QAccessibleInterface& known) { return known.role() == role; });
}

void SetAccessibleShownChildrenOnly(QWidget& widget) {
    widget.setProperty(kShownChildrenProperty, true);
    // Fits only if the cached interface is already a ShownChildrenWidget, so one built without the
    // property is dropped.
    DropInterfaceUnless(widget, [](QAccessibleInterface& known) {
        return dynamic_cast<ShownChildrenWidget*>(&known) != nullptr;
    });
}

void SetAccessibleActionName(QAction& action, const QString& name) {
    action.setProperty(kNameProperty, name.isEmpty() ? QVariant() : QVariant(name));
    DropInterfaceUnless(action, [&](QAccessibleInterface& known) {
        // Clearing never drops anything, so a cached NamedMenuItem stays and then reports an empty
        // name.
        return name.isEmpty() || known.text(QAccessible::Name) == name;
    });
}

void SetAccessibleChoice(QComboBox& box) {
    box.setProperty(kChoiceProperty, true);
    DropInterfaceUnless(box, [](QAccessibleInterface& known) {
        return dynamic_cast<NamedChoice*>(&known) != nullptr;
    });
}

void SetAccessibleSelected(QWidget& row, bool selected) {
    // Nothing is dropped: a list row's state reads this property each time it is asked.
    row.setProperty(kSelectedProperty, selected);
}

QString SymbolMenuName(const QString& title, const QStringList& itemTexts) {
    // Any letter or digit in the title means a title of words and an empty result; "File" returns
    // at its first letter.
    for (const QChar c : title)
        if (c.isLetterOrNumber())
            return {};
    QStringList shown;
    // Item texts have their whitespace collapsed and blank ones are skipped: " Open ", "" and
    // "Quit" give "Open, Quit".
    for (const QString& text : itemTexts)
        if (!text.simplified().isEmpty())
            shown << text.simplified();
    return shown.join(QStringLiteral(", "));
}

void SetAccessibleFlyout(QMenu& menu) {
    // Only the property is set; the window's interface reads it, with visibility, on each child
    // query.
    menu.setProperty(kFlyoutProperty, true);
}

QString ShownTextOf(const QWidget& widget) {
    // A button names itself by its own text alone, ignoring any child widgets.
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text().simplified();
    QStringList texts;
    // findChildren searches all descendants, so labels nested in inner widgets count too.
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        // isVisibleTo keeps children that show whenever the widget does, so a name is ready before
        // the widget itself is shown.
        if (!child->isVisibleTo(&widget))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(child))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(child))
            text = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(child))
            text = edit->text();
        else if (auto* bar = qobject_cast<QProgressBar*>(child);
                 bar && !(bar->minimum() == 0 && bar->maximum() == 0))
            text = QStringLiteral("%1 %").arg(static_cast<int>(PercentOf(*bar)));
        // Blank texts are skipped, so an empty label adds no stray separator.
        text = text.simplified();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace qt
