#include "qt/dialog_dimmer.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace qt {

namespace {

constexpr char kDimmerName[] = "HarrowmereDialogDimmer";
// The framework's smoke over a window behind a dialog: black at 30 %.
const QColor kSmoke(0, 0, 0, 77);

// The shade: fills its window and follows its size; goes with the dialog it stands for.
class Dimmer final : public QWidget {
  public:
    Dimmer(QWidget& window, QDialog& dialog) : QWidget(&window), dialog_(&dialog) {
        setObjectName(QString::fromLatin1(kDimmerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window.rect());
        window.installEventFilter(this);
        dialog.installEventFilter(this);
        QObject::connect(&dialog, &QDialog::finished, this, &Dimmer::Lift);
        QObject::connect(&dialog, &QObject::destroyed, this, &Dimmer::Lift);
        raise();
        show();
    }

    // Gone at once from the screen, and soon for good.
    void Lift() {
        hide();
        deleteLater();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kSmoke);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The model hides a dialog without finishing it.
        if (watched == dialog_ && event->type() == QEvent::Hide)
            Lift();
        return false;
    }

  private:
    QPointer<QDialog> dialog_;
};

} // namespace

void FitDialogWidth(QDialog& dialog) {
    dialog.setMinimumWidth(kDialogMinWidth);
    dialog.setMaximumWidth(kDialogMaxWidth);
    // A field for a text of any length takes all the room; anything else the room it asks for.
    const bool holdsField = !dialog.findChildren<QLineEdit*>().isEmpty();
    int width = kDialogMaxWidth;
    if (!holdsField) {
        if (QLayout* layout = dialog.layout())
            layout->activate();
        width = std::clamp(dialog.sizeHint().width(), kDialogMinWidth, kDialogMaxWidth);
    }
    dialog.resize(width, dialog.heightForWidth(width) > 0 ? dialog.heightForWidth(width)
                                                          : dialog.sizeHint().height());
}

void DimWhileOpen(QWidget& window, QDialog& dialog) {
    if (auto* old = static_cast<Dimmer*>(DimmerOf(window)))
        old->Lift();
    new Dimmer(window, dialog);
}

QWidget* DimmerOf(const QWidget& window) {
    for (QWidget* child : window.findChildren<QWidget*>(QString::fromLatin1(kDimmerName),
                                                        Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            return child;
    return nullptr;
}

} // namespace qt
