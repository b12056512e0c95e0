/*
 * Draws a label of one line that is cut with an ellipsis when its text is wider than its contents,
 * and shows the whole text as a tooltip only while it is cut; SetText and resizeEvent keep that
 * tooltip in step. SetElidedCaption applies the same cut to a button's caption and stores the
 * whole text in a dynamic property of the button.
 */
#include "qt/eliding_label.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace qt {

namespace {

constexpr char kWholeCaptionProperty[] = "harrowmereWholeCaption";

// One line of a label's text as it fits in `width`.
QString Elided(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

// Wrapped or multi-line text is never reported as cut. Otherwise the text counts as cut when its
// advance is wider than the contents: 120 px of text in a 100 px contents rect is cut.
bool ElidingLabel::IsElided() const {
    if (wordWrap() || text().contains(QLatin1Char('\n')))
        return false;
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidingLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    // For unwrapped single-line text, the minimum width drops to one ellipsis plus the left and
    // right margins, so a layout can squeeze the label; the minimum never rises above QLabel's
    // own.
    if (!wordWrap() && !text().contains(QLatin1Char('\n')))
        size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) +
                                                 contentsMargins().left() +
                                                 contentsMargins().right()));
    return size;
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    // Uncut text is painted by QLabel as usual. Cut text is drawn here as one elided line, with
    // the label's alignment and foreground colour.
    if (!IsElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, static_cast<int>(alignment()) | Qt::TextSingleLine,
                     Elided(fontMetrics(), text(), room.width()));
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    // A new width can cut or uncut the text, so the tooltip is worked out again after QLabel
    // handles the resize.
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void ElidingLabel::SetText(const QString& text) {
    if (QLabel::text() != text)
        setText(text);
    UpdateToolTip();
}

void ElidingLabel::UpdateToolTip() {
    const QString tip = IsElided() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void SetElidedCaption(QAbstractButton& button, const QString& text) {
    button.setProperty(kWholeCaptionProperty, text);
    QStyleOptionButton option;
    option.initFrom(&button);
    // The room for the caption: the button's width less what the style puts around the text.
    const QSize frame =
        button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), &button);
    const QMargins margins = button.contentsMargins();
    // On a narrow button the room can come out negative; it is clamped to zero before eliding.
    const int room = button.width() - frame.width() - margins.left() - margins.right();
    const QString shown = Elided(button.fontMetrics(), text, std::max(room, 0));
    const bool cut = shown != text;
    // The text and tooltip are written only when they differ, so calling again at the same width
    // changes nothing.
    if (button.text() != (cut ? shown : text))
        button.setText(cut ? shown : text);
    const QString tip = cut ? text : QString();
    if (button.toolTip() != tip)
        button.setToolTip(tip);
}

} // namespace qt
