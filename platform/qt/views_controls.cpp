// Views of the simple controls: text, buttons, check boxes, choices, progress,
// filled rectangles.
#include "qt/accessibility.h"
#include "qt/busy_bar.h"
#include "qt/eliding_label.h"
#include "qt/model_calls.h"
#include "qt/qt_text.h"
#include "qt/views.h"

#include "xaml/automation_properties.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace qt {

namespace {

// A dynamic_cast to a reference throws std::bad_cast when the element is not a T, rather than
// yielding null.
template <typename T> T& ElementAs(const ElementView& view) {
    return dynamic_cast<T&>(view.Element());
}

// The text an item shows: its content text, its own text, or a boxed string.
QString ItemText(const rt::com_ptr<rt::IInspectable>& item) {
    if (!item)
        return {};
    // A content control is tried before a boxed string, and anything else shows as empty text.
    if (auto* content = rt::get_self<xaml::ContentControl>(item))
        return ToQString(content->ContentText());
    if (auto text = rt::try_unbox_value<rt::hstring>(item))
        return ToQString(*text);
    return {};
}

// A widget that paints its whole rectangle in fill. Fill starts transparent, so nothing shows
// until RectangleView::Refresh sets a colour.
class FilledRectangle final : public QWidget {
  public:
    using QWidget::QWidget;
    QColor fill = Qt::transparent;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), fill);
    }
};

} // namespace

TextBlockView::TextBlockView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                             QWidget* parent)
    : ElementView(registry, std::move(element), new ElidingLabel(parent)) {}

void TextBlockView::Refresh() {
    ElementView::Refresh();
    // The dynamic_cast guards against a widget that is not an ElidingLabel.
    if (auto* label = dynamic_cast<ElidingLabel*>(Widget()))
        label->SetText(ToQString(ElementAs<xaml::TextBlock>(*this).Text()));
}

void TextBlockView::OnProperty(const xaml::DependencyProperty& property) {
    // Any property but Text takes the full Refresh. Text alone only resets the label, skipping the
    // base refresh.
    if (&property != xaml::TextBlock::TextProperty().get()) {
        Refresh();
        return;
    }
    if (auto* label = dynamic_cast<ElidingLabel*>(Widget()))
        label->SetText(ToQString(ElementAs<xaml::TextBlock>(*this).Text()));
}

TextBoxView::TextBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                         QWidget* parent)
    : ElementView(registry, std::move(element), new QLineEdit(parent)) {
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    // Typed, pasted, or set by an assistive technology: every change that the view did not
    // make itself reaches the model.
    QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // updating_ is true while Refresh sets the text under UpdatingScope, so the view's own
        // setText is not sent back to the model.
        if (!updating_)
            CallModel("typing in a text box",
                      [&] { ElementAs<xaml::TextBox>(*this).Text(rt::hstring(ToU16(text))); });
    });
}

namespace {

// The text that a label element shows, as a name for the field after it.
QString LabelText(const rt::com_ptr<xaml::UIElement>& element) {
    if (auto* block = dynamic_cast<xaml::TextBlock*>(element.get()))
        return ToQString(block->Text());
    // An info bar names the field by its title, or by its message when the title is empty.
    if (auto* bar = dynamic_cast<xaml::InfoBar*>(element.get()))
        return ToQString(!bar->Title().empty() ? bar->Title() : bar->Message());
    return {};
}

} // namespace

QString TextBoxView::AccessibleName() const {
    if (QString name = ElementView::AccessibleName(); !name.isEmpty())
        return name;
    auto& box = ElementAs<xaml::TextBox>(*this);
    if (!box.PlaceholderText().empty())
        return ToQString(box.PlaceholderText());
    // Outside a panel no neighbouring label can be found.
    auto* panel = dynamic_cast<xaml::Panel*>(box.LogicalParent());
    if (!panel)
        return {};
    const auto& children = panel->Children()->Items();
    // Starts at 1 because the first child has no label before it. For example, children [TextBlock
    // "Name:", TextBox] give "Name:", with its whitespace collapsed.
    for (std::size_t i = 1; i < children.size(); ++i)
        if (children[i].get() == &box)
            return LabelText(children[i - 1]).simplified();
    return {};
}

void TextBoxView::Refresh() {
    ElementView::Refresh();
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    auto& box = ElementAs<xaml::TextBox>(*this);
    UpdatingScope scope(updating_);
    const QString text = ToQString(box.Text());
    // QLineEdit::setText moves the cursor to the end, so the text is set only when it differs,
    // leaving typing undisturbed.
    if (edit->text() != text)
        edit->setText(text);
    edit->setPlaceholderText(ToQString(box.PlaceholderText()));
}

ButtonView::ButtonView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                       QWidget* parent)
    : ElementView(registry, std::move(element), new QPushButton(parent)) {
    auto* button = qobject_cast<QPushButton*>(Widget());
    QObject::connect(button, &QPushButton::clicked, this, [this] {
        if (!updating_)
            CallModel("a button's click",
                      [this] { ElementAs<xaml::ButtonBase>(*this).PerformClick(); });
    });
}

void ButtonView::Refresh() {
    ElementView::Refresh();
    auto* button = qobject_cast<QPushButton*>(Widget());
    button->setText(ToQString(ElementAs<xaml::ButtonBase>(*this).ContentText()));
}

CheckBoxView::CheckBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                           QWidget* parent)
    : ElementView(registry, std::move(element), new QCheckBox(parent)) {
    auto* box = qobject_cast<QCheckBox*>(Widget());
    // The model decides the next state (and raises Click); the widget then
    // shows what the model holds.
    QObject::connect(box, &QCheckBox::clicked, this, [this] {
        if (updating_)
            return;
        // Refresh runs after the model's click, so the box shows the state the model chose rather
        // than the one Qt toggled to.
        CallModel("a check box's click", [this] {
            ElementAs<xaml::ToggleButton>(*this).PerformClick();
            Refresh();
        });
    });
}

void CheckBoxView::Refresh() {
    ElementView::Refresh();
    auto* box = qobject_cast<QCheckBox*>(Widget());
    auto& toggle = ElementAs<xaml::ToggleButton>(*this);
    UpdatingScope scope(updating_);
    box->setText(ToQString(toggle.ContentText()));
    const auto checked = toggle.IsChecked();
    // Tristate when the model allows three states or holds none now, so the partial state can be
    // shown.
    box->setTristate(toggle.IsThreeState() || !checked.has_value());
    // nullopt gives PartiallyChecked, true gives Checked, false gives Unchecked.
    box->setCheckState(!checked ? Qt::PartiallyChecked : (*checked ? Qt::Checked : Qt::Unchecked));
}

ComboBoxView::ComboBoxView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                           QWidget* parent)
    : ElementView(registry, std::move(element), new QComboBox(parent)) {
    auto* combo = qobject_cast<QComboBox*>(Widget());
    SetAccessibleChoice(*combo);
    // activated fires for the user's choices only, not for setCurrentIndex, and its row index is
    // passed straight on as SelectedIndex.
    QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
        if (!updating_)
            CallModel("a choice in a combo box",
                      [&] { ElementAs<xaml::Selector>(*this).SelectedIndex(index); });
    });
}

void ComboBoxView::RebuildChildren() {
    auto* combo = qobject_cast<QComboBox*>(Widget());
    auto& selector = ElementAs<xaml::ItemsControl>(*this);
    UpdatingScope scope(updating_);
    // Refilled in model order, so combo rows and model indices agree.
    combo->clear();
    for (std::uint32_t i = 0; i < selector.ItemCount(); ++i)
        combo->addItem(ItemText(selector.ItemAt(i)));
}

void ComboBoxView::Refresh() {
    ElementView::Refresh();
    auto* combo = qobject_cast<QComboBox*>(Widget());
    auto& selector = ElementAs<xaml::Selector>(*this);
    UpdatingScope scope(updating_);
    // Rebuilt only when the counts differ; a changed item text with an unchanged count is left to
    // RebuildChildren.
    if (static_cast<std::uint32_t>(combo->count()) != selector.ItemCount())
        RebuildChildren();
    // A SelectedIndex of -1 leaves no row current in the combo box.
    combo->setCurrentIndex(selector.SelectedIndex());
}

QString ComboBoxView::AccessibleName() const {
    if (QString name = ElementView::AccessibleName(); !name.isEmpty())
        return name;
    // Without a name of its own: its choices, each as it shows.
    auto* combo = qobject_cast<QComboBox*>(Widget());
    QStringList choices;
    // For example, choices "Red" and "Green" give "Red, Green".
    for (int i = 0; combo && i < combo->count(); ++i)
        choices << combo->itemText(i).simplified();
    return choices.join(QStringLiteral(", "));
}

RadioButtonsView::RadioButtonsView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                   QWidget* parent)
    : ElementView(registry, std::move(element), new QWidget(parent)) {
    layout_ = new QVBoxLayout(Widget());
    layout_->setContentsMargins(0, 0, 0, 0);
    header_ = new QLabel(Widget());
    layout_->addWidget(header_);
    group_ = new QButtonGroup(Widget());
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!updating_)
            CallModel("a choice of a radio button",
                      [&] { ElementAs<xaml::RadioButtons>(*this).SelectedIndex(id); });
    });
}

void RadioButtonsView::RebuildChildren() {
    UpdatingScope scope(updating_);
    // Buttons leave the group at once but are deleted later from the event loop.
    for (QAbstractButton* button : group_->buttons()) {
        group_->removeButton(button);
        button->deleteLater();
    }
    auto& radio = ElementAs<xaml::RadioButtons>(*this);
    const auto& items = radio.Items()->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(ItemText(items[i]), Widget());
        // Each button's id is its item index, the value that idClicked reports and Refresh
        // compares.
        group_->addButton(button, static_cast<int>(i));
        layout_->addWidget(button);
    }
}

void RadioButtonsView::Refresh() {
    ElementView::Refresh();
    auto& radio = ElementAs<xaml::RadioButtons>(*this);
    UpdatingScope scope(updating_);
    if (static_cast<std::size_t>(group_->buttons().size()) != radio.Items()->Items().size())
        RebuildChildren();
    const QString header = ItemText(radio.Header());
    header_->setText(header);
    // An empty header is hidden so that it takes no room.
    header_->setVisible(!header.isEmpty());
    const int selected = radio.SelectedIndex();
    // An exclusive group keeps one button checked, so exclusivity is dropped while every button is
    // set; a selection of -1 then leaves all of them unchecked.
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons())
        button->setChecked(group_->id(button) == selected);
    group_->setExclusive(true);
}

ProgressBarView::ProgressBarView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                                 QWidget* parent)
    : ElementView(registry, std::move(element), new BusyBar(parent)) {
    qobject_cast<QProgressBar*>(Widget())->setTextVisible(false);
}

void ProgressBarView::Refresh() {
    ElementView::Refresh();
    auto* bar = qobject_cast<QProgressBar*>(Widget());
    auto& progress = ElementAs<xaml::ProgressBar>(*this);
    if (progress.IsIndeterminate()) {
        // A range of 0 to 0 makes QProgressBar a busy indicator.
        bar->setRange(0, 0); // a busy bar: BusyBar animates it while it can be seen
        return;
    }
    // The fraction is scaled to 1000 steps. For example, minimum 0, maximum 3 and value 1 give a
    // share of 0.333 and a bar value of lround(333.3), which is 333.
    constexpr int kSteps = 1000;
    const double minimum = progress.Minimum();
    const double maximum = progress.Maximum();
    // When the maximum does not exceed the minimum, a span of 1 avoids division by zero or by a
    // negative span.
    const double span = maximum > minimum ? maximum - minimum : 1.0;
    // Values outside the range pin the bar at its ends.
    const double share = std::clamp((progress.Value() - minimum) / span, 0.0, 1.0);
    bar->setRange(0, kSteps);
    bar->setValue(static_cast<int>(std::lround(share * kSteps)));
}

RectangleView::RectangleView(ViewRegistry& registry, rt::com_ptr<xaml::UIElement> element,
                             QWidget* parent)
    : ElementView(registry, std::move(element), new FilledRectangle(parent)) {}

void RectangleView::Refresh() {
    ElementView::Refresh();
    // The constructor always makes a FilledRectangle, which this static_cast relies on.
    auto* rectangle = static_cast<FilledRectangle*>(Widget());
    QColor fill = Qt::transparent;
    // Only a solid colour brush fills; no brush or any other brush leaves the widget transparent.
    if (auto brush = ElementAs<xaml::Shape>(*this).Fill())
        if (auto* solid = rt::get_self<xaml::SolidColorBrush>(brush.as<rt::IInspectable>())) {
            const xaml::Color color = solid->Color();
            // The clamped opacity scales the colour's alpha. For example, A 255 with opacity 0.5
            // gives lround(127.5), which is 128.
            const double opacity = std::clamp(solid->Opacity(), 0.0, 1.0);
            fill =
                QColor(color.R, color.G, color.B, static_cast<int>(std::lround(color.A * opacity)));
        }
    rectangle->fill = fill;
    // Schedules the repaint that paints the new fill.
    rectangle->update();
}

} // namespace qt
