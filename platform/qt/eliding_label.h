// Text that does not fit: a label of one line that is cut with an ellipsis where its room ends
// and then shows its whole text as a tooltip, and the same cut for a button's caption. The
// whole text stays the widget's text, so assistive technologies read all of it.
#pragma once

#include <QLabel>

class QAbstractButton;

namespace qt {

class ElidingLabel final : public QLabel {
  public:
    explicit ElidingLabel(QWidget* parent);

    // Sets the whole text (QLabel::setText would leave the tooltip behind).
    void SetText(const QString& text);

    // Whether the text is cut now (it is wider than the label).
    bool IsElided() const;
    // Asks for the room of the whole text but makes do with an ellipsis.
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The tooltip follows whether the text is cut.
    void UpdateToolTip();
};

// Shows `text` on the button, cut with an ellipsis to the room the button has for its caption,
// with the whole text as its tooltip while it is cut. Call again when the button's width
// changes.
void SetElidedCaption(QAbstractButton& button, const QString& text);

} // namespace qt
