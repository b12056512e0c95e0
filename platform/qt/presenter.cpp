#include "qt/presenter.h"

#include "qt/accessibility.h"
#include "qt/dialog_dimmer.h"
#include "qt/eliding_label.h"
#include "qt/focus_order.h"
#include "qt/model_calls.h"
#include "qt/qt_text.h"
#include "qt/themes.h"
#include "qt/title_bar.h"
#include "qt/views.h"
#include "qt/window_registry.h"

#include "win32/dwm.h"
#include "win32/messages.h"
#include "win32/tray.h"
#include "xaml/application.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <optional>
#include <vector>

namespace qt {

namespace {

QString TextOf(const rt::com_ptr<rt::IInspectable>& value) {
    if (auto text = rt::try_unbox_value<rt::hstring>(value))
        return ToQString(*text);
    return {};
}

} // namespace

// The top-level widget of a window: its content fills it; closing it asks the
// model, which may keep it open.
class WindowWidget final : public QWidget {
  public:
    WindowWidget(ViewRegistry& registry, rt::com_ptr<xaml::Window> window)
        : registry_(registry), window_(std::move(window)) {
        SetAccessibleRole(*this, QAccessible::Window);
        setWindowTitle(QStringLiteral("Harrowmere"));
        layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
        layout_->setContentsMargins(0, 0, 0, 0);
        const xaml::Size size = window_->ClientSize();
        resize(static_cast<int>(size.Width), static_cast<int>(size.Height));
        setAutoFillBackground(true);
        // F10 takes the keyboard to the window's menu bar, as desktop programs have it.
        auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
        QObject::connect(menuKey, &QShortcut::activated, this, [this] { FocusMenuBar(); });
    }

    xaml::Window& Model() const { return *window_; }

    void RebuildContent() {
        while (QLayoutItem* taken = layout_->takeAt(0)) {
            std::unique_ptr<QLayoutItem> item(taken);
            if (item->widget() && item->widget() != Current())
                registry_.Discard(item->widget());
        }
        auto content = window_->Content();
        QWidget* widget = content ? registry_.Present(content, this) : nullptr;
        if (current_ && current_ != widget)
            registry_.Discard(current_);
        current_ = widget;
        if (widget)
            layout_->addWidget(widget);
    }

    // The window's theme is the whole program's: widgets that carry style sheets, and the
    // dialogs and menus opened over the window, take their colours from the application's
    // palette, not from their window's. It is the theme requested on the window's content,
    // else the application's. Style sheets resolve their colours when they are applied, so a
    // change applies every style sheet again.
    void ApplyTheme() {
        bool dark = ApplicationIsDark();
        if (auto* root = dynamic_cast<xaml::FrameworkElement*>(window_->Content().get()))
            if (root->RequestedTheme() != xaml::ElementTheme::Default)
                dark = IsDark(root->RequestedTheme());
        const QPalette palette = PaletteFor(dark);
        QApplication::setPalette(palette);
        setPalette(palette);
        if (appliedDark_ == dark)
            return;
        const bool restyle = appliedDark_.has_value();
        appliedDark_ = dark;
        if (restyle)
            for (QWidget* widget : QApplication::allWidgets())
                if (!widget->styleSheet().isEmpty())
                    widget->setStyleSheet(widget->styleSheet());
    }

    // Set when the model closed the window for good: the widget then closes.
    bool closing = false;

  protected:
    bool focusNextPrevChild(bool next) override { return MoveFocusInReadingOrder(*this, next); }
    void closeEvent(QCloseEvent* event) override {
        if (closing) {
            event->accept();
            return;
        }
        event->ignore();
        auto keepAlive = window_;
        CallModel("closing a window", [this] { window_->Close(); });
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && !closing) {
            auto keepAlive = window_;
            CallModel("a window's activation", [this] {
                window_->RaiseActivated(isActiveWindow()
                                            ? xaml::WindowActivationState::PointerActivated
                                            : xaml::WindowActivationState::Deactivated);
            });
        }
        QWidget::changeEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        CallModel("a window's resizing", [this] {
            window_->ClientSize(
                xaml::Size{static_cast<float>(width()), static_cast<float>(height())});
        });
        QWidget::resizeEvent(event);
    }

  private:
    QWidget* Current() const { return current_; }
    // The first menu bar in reading order takes the focus.
    void FocusMenuBar() {
        for (QWidget* stop : TabStops(*this))
            if (qobject_cast<QMenuBar*>(stop)) {
                stop->setFocus(Qt::ShortcutFocusReason);
                return;
            }
    }

    ViewRegistry& registry_;
    rt::com_ptr<xaml::Window> window_;
    QBoxLayout* layout_;
    QPointer<QWidget> current_;
    std::optional<bool> appliedDark_; // the theme ApplyTheme gave the window last
};

namespace {

// A content dialog's window: its content and its buttons. Escape and the
// window's close button press the dialog's close button in the model; Enter
// presses the primary button (the default one), or the button that has the
// focus. Tab walks the content, then the buttons.
class DialogWindow final : public QDialog {
  public:
    DialogWindow(QWidget* parent, rt::com_ptr<xaml::ContentDialog> dialog)
        : QDialog(parent), dialog_(std::move(dialog)) {
        auto* column = new QBoxLayout(QBoxLayout::TopToBottom, this);
        content_ = new QBoxLayout(QBoxLayout::TopToBottom);
        column->addLayout(content_, 1);
        auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
        buttons->addStretch(1);
        primary_ = AddButton(*buttons, [](xaml::ContentDialog& d) { d.PressPrimaryButton(); });
        secondary_ = AddButton(*buttons, [](xaml::ContentDialog& d) { d.PressSecondaryButton(); });
        close_ = AddButton(*buttons, [](xaml::ContentDialog& d) { d.PressCloseButton(); });
        column->addLayout(buttons);
        primary_->setDefault(true);
        Refresh();
    }

    QBoxLayout& ContentLayout() { return *content_; }

    // The window under the dialog closes: the dialog closes with it, as a dialog closed
    // otherwise than by its buttons does.
    void CloseWithWindow() {
        auto keepAlive = dialog_;
        if (dialog_->IsOpen())
            dialog_->Hide();
    }

    void Refresh() {
        setWindowTitle(TextOf(dialog_->Title()).isEmpty() ? QStringLiteral("Harrowmere")
                                                          : TextOf(dialog_->Title()));
        SetButton(*primary_, dialog_->PrimaryButtonText());
        SetButton(*secondary_, dialog_->SecondaryButtonText());
        SetButton(*close_, dialog_->CloseButtonText());
    }

    bool closing = false;

    // The keyboard starts in the dialog's first control (the text box of a dialog that asks
    // for one, else its first button). The text a text box starts with is selected, so what
    // is typed or pasted takes its place.
    void FocusFirstControl() {
        activateWindow();
        MoveFocusInReadingOrder(*this, true);
        if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()))
            edit->selectAll();
    }

    void reject() override {
        if (closing) {
            QDialog::reject();
            return;
        }
        auto keepAlive = dialog_;
        CallModel("closing a dialog", [this] {
            dialog_->PressCloseButton();
            if (dialog_->IsOpen())
                dialog_->Hide();
        });
    }

  protected:
    bool focusNextPrevChild(bool next) override { return MoveFocusInReadingOrder(*this, next); }

  private:
    template <typename Press> QPushButton* AddButton(QBoxLayout& row, Press press) {
        auto* button = new QPushButton(this);
        // A focused button is the one Enter presses; elsewhere Enter presses the default.
        button->setAutoDefault(true);
        row.addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, [this, press] {
            auto keepAlive = dialog_;
            CallModel("a dialog button's click", [&] { press(*dialog_); });
        });
        return button;
    }
    static void SetButton(QPushButton& button, const rt::hstring& text) {
        button.setText(ToQString(text));
        button.setVisible(!text.empty());
    }

    rt::com_ptr<xaml::ContentDialog> dialog_;
    QBoxLayout* content_;
    QPushButton* primary_;
    QPushButton* secondary_;
    QPushButton* close_;
};

} // namespace

QtPresenter::QtPresenter() = default;

QtPresenter::~QtPresenter() {
    // An open menu's queued close refers to this presenter: the menu goes now,
    // and its pending calls with it.
    if (menu_) {
        menu_->hide();
        delete menu_.data();
    }
    for (auto& [model, dialog] : dialogs_)
        if (dialog)
            dialog->deleteLater();
    for (auto& [model, widget] : windows_)
        if (widget) {
            widget->closing = true;
            widget->deleteLater();
        }
}

WindowWidget* QtPresenter::EnsureWindow(xaml::Window& window) {
    auto found = windows_.find(&window);
    if (found != windows_.end() && found->second)
        return found->second;
    auto* widget = new WindowWidget(registry_, window.get_strong());
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!QApplication::windowIcon().isNull())
        widget->setWindowIcon(QApplication::windowIcon());
    widget->ApplyTheme();
    windows_[&window] = widget;
    if (const win32::HWND hwnd = window.WindowHandle()) {
        RegisterWindowWidget(hwnd, widget);
        if (win32::UsesDarkTitleBar(hwnd))
            ApplyDarkTitleBarHint(*widget, true);
    }
    widget->RebuildContent();
    return widget;
}

void QtPresenter::OnWindowActivated(xaml::Window& window) {
    WindowWidget* widget = EnsureWindow(window);
    const win32::HWND hwnd = window.WindowHandle();
    const int command = hwnd ? win32::GetShowCommand(hwnd) : win32::SW_SHOW;
    if (!hwnd || command == win32::SW_HIDE)
        widget->show(); // activation shows a window that was never shown
    else
        ApplyShowCommand(hwnd, command);
    widget->raise();
    widget->activateWindow();
}

void QtPresenter::OnWindowContentChanged(xaml::Window& window) {
    auto found = windows_.find(&window);
    if (found != windows_.end() && found->second)
        found->second->RebuildContent();
}

void QtPresenter::OnWindowTitleBarChanged(xaml::Window&) {
    // The content stays below the desktop's own title bar: the window manager
    // draws the frame here.
}

void QtPresenter::OnWindowClosed(xaml::Window& window) {
    auto found = windows_.find(&window);
    if (found == windows_.end())
        return;
    QPointer<WindowWidget> widget = found->second;
    windows_.erase(found);
    if (!widget)
        return;
    for (auto it = dialogs_.begin(); it != dialogs_.end();)
        it = it->second && it->second->parentWidget() == widget ? dialogs_.erase(it) : ++it;
    widget->closing = true;
    widget->hide();
    registry_.Discard(widget);
    if (windows_.empty() && QCoreApplication::instance())
        QCoreApplication::quit(); // the last window ends the UI loop
}

void QtPresenter::OnTreeChanged(xaml::DependencyObject& parent) {
    if (auto* dialog = dynamic_cast<xaml::ContentDialog*>(&parent)) {
        if (dialogs_.count(dialog))
            RebuildDialogContent(*dialog);
        return;
    }
    if (ElementView* view = registry_.NearestView(&parent)) {
        view->RebuildChildren();
        view->Refresh();
    }
}

void QtPresenter::OnChildrenChanged(xaml::DependencyObject& owner, const void* collection,
                                    rt::CollectionChange change, std::uint32_t index) {
    // An owner drawn by a view of its own follows the one change; anything else
    // (a dialog, an owner drawn by an element above it) is redrawn.
    if (!dynamic_cast<xaml::ContentDialog*>(&owner))
        if (ElementView* view = registry_.Find(&owner)) {
            view->OnChildrenChanged(collection, change, index);
            return;
        }
    OnTreeChanged(owner);
}

void QtPresenter::OnPropertyChanged(xaml::DependencyObject& object,
                                    const xaml::DependencyProperty& property) {
    // The data context shows nowhere; it reaches every element of a realised row.
    if (&property == xaml::FrameworkElement::DataContextProperty().get())
        return;
    if (auto* dialog = dynamic_cast<xaml::ContentDialog*>(&object)) {
        auto found = dialogs_.find(dialog);
        if (found != dialogs_.end() && found->second) {
            static_cast<DialogWindow*>(found->second.data())->Refresh();
            if (property.Name() == u"Content")
                RebuildDialogContent(*dialog);
        }
        return;
    }
    // A theme requested on a window's content is the window's theme.
    if (&property == xaml::FrameworkElement::RequestedThemeProperty().get())
        for (auto& [model, widget] : windows_)
            if (widget && widget->Model().Content().get() == &object)
                widget->ApplyTheme();
    if (ElementView* view = registry_.Find(&object)) {
        view->OnProperty(property);
        // A child's cell in its grid.
        if (property.IsAttached())
            if (auto* parent = object.LogicalParent())
                if (auto* grid = dynamic_cast<GridView*>(registry_.Find(parent)))
                    grid->UpdateCells();
        return;
    }
    // Row and column definitions, menu items, choices: their owner draws them.
    if (ElementView* owner = registry_.NearestView(object.LogicalParent()))
        owner->OnProperty(property);
}

void QtPresenter::OnCursorChanged(xaml::UIElement& element) {
    if (ElementView* view = registry_.Find(&element))
        view->Refresh();
}

void QtPresenter::OnRenderingSuspendedChanged(xaml::UIElement& element) {
    ElementView* view = registry_.Find(&element);
    if (!view)
        return;
    if (renderingBatch_ > 0)
        renderingChanged_.emplace_back(view);
    else
        view->RefreshVisibility();
}

void QtPresenter::OnRenderingBatchBegun() {
    ++renderingBatch_;
}

void QtPresenter::OnRenderingBatchEnded() {
    if (renderingBatch_ == 0 || --renderingBatch_ > 0)
        return;
    // A widget shown (or hidden) already takes no second call: an element held back and
    // resumed within the batch costs nothing.
    const std::vector<QPointer<ElementView>> changed = std::move(renderingChanged_);
    renderingChanged_.clear();
    for (const QPointer<ElementView>& view : changed)
        if (view)
            view->RefreshVisibility();
}

void QtPresenter::RebuildDialogContent(xaml::ContentDialog& dialog) {
    auto found = dialogs_.find(&dialog);
    if (found == dialogs_.end() || !found->second)
        return;
    auto* window = static_cast<DialogWindow*>(found->second.data());
    QBoxLayout& layout = window->ContentLayout();
    ClearLayout(registry_, layout);
    if (auto content = AsElement(dialog.Content()))
        if (QWidget* widget = registry_.Present(content, window)) {
            layout.addWidget(widget);
            // The dialog is narrow: its texts wrap rather than being cut.
            for (auto* label : widget->findChildren<ElidingLabel*>())
                label->setWordWrap(true);
        }
    FitDialogWidth(*window);
}

void QtPresenter::OnDialogShown(xaml::ContentDialog& dialog) {
    QWidget* parent = nullptr;
    if (xaml::Window* host = dialog.HostWindow()) {
        auto found = windows_.find(host);
        if (found != windows_.end())
            parent = found->second;
    }
    if (!parent)
        parent = DialogParent(nullptr);
    auto* window = new DialogWindow(parent, dialog.get_strong());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialogs_[&dialog] = window;
    RebuildDialogContent(dialog);
    if (parent)
        DimWhileOpen(*parent, *window);
    window->open(); // shown without waiting for it
    window->FocusFirstControl();
}

bool QtPresenter::CloseBlockedWindow(WId id) {
    for (const auto& [model, widget] : windows_) {
        if (!widget || widget->closing || widget->internalWinId() != id)
            continue;
        bool blocked = false;
        for (const auto& [dialogModel, dialog] : dialogs_)
            blocked =
                blocked || (dialog && dialog->isVisible() && dialog->parentWidget() == widget);
        if (!blocked)
            return false;
        // Not from inside the window system's event: the closes run once it has been handled.
        QTimer::singleShot(0, &queuedWork_, [this, window = widget] {
            std::vector<QPointer<QDialog>> open;
            for (const auto& [dialogModel, dialog] : dialogs_)
                if (dialog && dialog->parentWidget() == window)
                    open.push_back(dialog);
            for (const QPointer<QDialog>& dialog : open)
                if (dialog)
                    static_cast<DialogWindow*>(dialog.data())->CloseWithWindow();
            if (window)
                window->close();
        });
        return true;
    }
    return false;
}

void QtPresenter::OnDialogHidden(xaml::ContentDialog& dialog) {
    auto found = dialogs_.find(&dialog);
    if (found == dialogs_.end())
        return;
    QPointer<QDialog> window = found->second;
    dialogs_.erase(found);
    if (!window)
        return;
    static_cast<DialogWindow*>(window.data())->closing = true;
    window->hide();
    // The keyboard goes back to the window the dialog stood over, where it was before.
    if (QWidget* owner = window->parentWidget())
        if (owner->isVisible())
            owner->activateWindow();
    registry_.Discard(window);
}

void QtPresenter::OnFlyoutShown(xaml::FlyoutBase& flyout, xaml::FrameworkElement* target) {
    if (menu_) {
        menu_->hide();
        menu_->deleteLater();
    }
    auto* menuFlyout = dynamic_cast<xaml::MenuFlyout*>(&flyout);
    if (!menuFlyout)
        return;
    QWidget* anchor = target ? WidgetOf(*target) : nullptr;
    QWidget* parent = anchor ? anchor->window() : DialogParent(nullptr);
    auto* menu = new QMenu(parent);
    SetAccessibleFlyout(*menu);
    FillMenu(*menu, *menuFlyout->Items());
    rt::com_ptr<xaml::FlyoutBase> strong(flyout.get_strong());
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this, strong, menu] {
        // Closed by the user (a choice, a click elsewhere): the model follows
        // once the chosen item has been handled.
        QTimer::singleShot(0, &queuedWork_, [this, strong, menu] {
            if (menu_ == menu)
                CallModel("closing a menu", [&] {
                    if (strong->IsOpen())
                        strong->Hide();
                });
        });
    });
    menu_ = menu;
    menuFlyout_ = &flyout;
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    menu->popup(at);
}

void QtPresenter::OnFlyoutHidden(xaml::FlyoutBase& flyout) {
    if (menuFlyout_ != &flyout || !menu_)
        return;
    QPointer<QMenu> menu = menu_;
    menu_ = nullptr;
    menuFlyout_ = nullptr;
    menu->hide();
    menu->deleteLater(); // its chosen action may still be on its way
}

void QtPresenter::ApplyShowCommand(win32::HWND hwnd, int command) {
    auto* widget = static_cast<WindowWidget*>(WidgetForWindow(hwnd));
    if (!widget)
        return; // applied when the window's widget is made
    switch (command) {
    case win32::SW_HIDE:
        // Hidden only while its notification-area icon can bring it back;
        // otherwise minimised, so the window is never out of reach.
        if (win32::HasTrayIcon(hwnd))
            widget->hide();
        else
            widget->showMinimized();
        break;
    case win32::SW_SHOWMAXIMIZED:
        widget->showMaximized();
        break;
    case win32::SW_SHOWMINIMIZED:
    case win32::SW_MINIMIZE:
    case win32::SW_SHOWMINNOACTIVE:
        widget->showMinimized();
        break;
    case win32::SW_SHOWNORMAL:
    case win32::SW_RESTORE:
        widget->showNormal();
        break;
    default:
        if (widget->isMinimized())
            widget->showNormal();
        else
            widget->show();
        widget->raise();
        widget->activateWindow();
        break;
    }
}

void QtPresenter::ApplyTitleBar(win32::HWND hwnd, bool dark) {
    if (QWidget* widget = WidgetForWindow(hwnd))
        ApplyDarkTitleBarHint(*widget, dark);
}

QWidget* QtPresenter::WidgetOf(const xaml::DependencyObject& element) const {
    ElementView* view = registry_.Find(&element);
    return view ? view->Widget() : nullptr;
}

QWidget* QtPresenter::WindowWidgetOf(const xaml::Window& window) const {
    auto found = windows_.find(&window);
    return found == windows_.end() ? nullptr : found->second.data();
}

QDialog* QtPresenter::DialogOf(const xaml::ContentDialog& dialog) const {
    auto found = dialogs_.find(&dialog);
    return found == dialogs_.end() ? nullptr : found->second.data();
}

void QtPresenter::RefreshDesktopTheme() {
    qt::RefreshDesktopTheme();
    for (auto& [model, widget] : windows_)
        if (widget)
            widget->ApplyTheme();
}

void QtPresenter::FollowDesktopTheme(bool dark) {
    SetDesktopTheme(dark);
    std::vector<win32::HWND> handles;
    for (auto& [model, widget] : windows_) {
        if (widget)
            widget->ApplyTheme();
        if (model && model->WindowHandle())
            handles.push_back(model->WindowHandle());
    }
    // As the desktop tells every window of a change of its light or dark preference: a window
    // that chose to follow the desktop (where its elements hold a fixed theme) turns with it.
    // The handles are taken first, since a window procedure may open or close windows.
    for (const win32::HWND hwnd : handles)
        win32::SendMessageW(hwnd, win32::WM_SETTINGCHANGE, 0,
                            reinterpret_cast<win32::LPARAM>(win32::kImmersiveColorSet));
}

void QtWindowPresenter::OnShowWindow(win32::HWND hwnd, int command) {
    presenter_->ApplyShowCommand(hwnd, command);
}

void QtWindowPresenter::OnIconChanged(win32::HWND hwnd, int, win32::HICON icon) {
    const std::string path = win32::IconImagePath(icon);
    if (path.empty())
        return;
    const QIcon image(QString::fromStdString(path));
    if (QWidget* widget = WidgetForWindow(hwnd))
        widget->setWindowIcon(image);
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(image);
}

void QtWindowPresenter::OnWindowDestroyed(win32::HWND hwnd) {
    UnregisterWindowWidget(hwnd);
}

} // namespace qt
