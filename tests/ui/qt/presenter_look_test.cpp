// How presented elements look where the framework gives every program more than a bare widget:
// the width of a content dialog and the shade over the window behind it, and text that does not
// fit (cut with an ellipsis, whole in a tooltip and to assistive technologies).
#include "qt/qt_text.h"

#include "element_tree.h"
#include "support/wait.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using rt::com_ptr;

// The dialog, window and elements come from the shared presented tree in e_.
class PresenterLookTest : public qt_test::PresentedTreeTest {
  protected:
    // The async operation is dropped; the helper only waits until the dialog widget is visible,
    // and returns null after recording a failure when none exists.
    QDialog* ShowDialog() {
        e_.dialog->ShowAsync();
        testsupport::PumpPending();
        QDialog* dialog = session_->Presenter().DialogOf(*e_.dialog);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(testsupport::PumpUntil([&] { return dialog->isVisible(); }));
        }
        return dialog;
    }
    // Gives an empty string when Qt has no accessible interface for the object.
    static QString Name(QObject* object) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
};

TEST_F(PresenterLookTest, AContentDialogIsAsWideAsTheFrameworkMakesIt) {
    // With its 180 letters, the field's text is far longer than the 548-pixel upper bound.
    const QString link = QStringLiteral("magnet:?xt=urn:btih:") + QString(180, QLatin1Char('a'));
    struct Case {
        const char* what;
        bool field;   // the dialog holds a text field
        QString text; // the text of a text block it holds
        int minWidth;
        int maxWidth;
    };
    const Case cases[] = {
        {"a field, stretched across the widest dialog", true, {}, 548, 548},
        {"a short text", false, QStringLiteral("Are you sure?"), 320, 548},
        {"a long text, wrapped within the widest dialog", false,
         QStringLiteral("Harrowmere will minimize to tray. ").repeated(6), 320, 548},
    };
    // Every case reuses e_.dialog: it is hidden and its body cleared at the end, so the next case
    // starts with a closed dialog and e_.dialogInput in no panel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = rt::make_self<xaml::StackPanel>();
        com_ptr<xaml::TextBlock> block;
        if (c.field) {
            body->Children()->Append(e_.dialogInput);
            e_.dialogInput->Text(rt::hstring(qt::ToU16(link)));
        } else {
            block = rt::make_self<xaml::TextBlock>();
            block->Text(rt::hstring(qt::ToU16(c.text)));
            body->Children()->Append(block);
        }
        e_.dialog->Content(body->AsInspectable());
        QDialog* dialog = ShowDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_GE(dialog->width(), c.minWidth);
        EXPECT_LE(dialog->width(), c.maxWidth);
        if (c.field) {
            QWidget* field = WidgetOf(*e_.dialogInput);
            ASSERT_NE(field, nullptr);
            // Across the dialog, but for its margins.
            EXPECT_GE(field->width(), dialog->width() - 40) << field->width();
        } else {
            auto* label = qobject_cast<QLabel*>(WidgetOf(*block));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->wordWrap()) << "a dialog's text wraps rather than being cut";
        }
        e_.dialog->Hide();
        testsupport::PumpPending();
        body->Children()->Clear();
    }
}

TEST_F(PresenterLookTest, TheWindowBehindAnOpenDialogIsDimmedUntilItCloses) {
    QWidget* top = Top();
    // A pixel five in from the bottom-right corner, likely outside the dialog, shows the shade
    // rather than the dialog.
    const QPoint corner(top->width() - 5, top->height() - 5);
    const QColor before = top->grab().toImage().pixelColor(corner);

    ASSERT_NE(ShowDialog(), nullptr);
    const QColor dimmed = top->grab().toImage().pixelColor(corner);
    EXPECT_LT(dimmed.lightness(), before.lightness() - 20)
        << before.name().toStdString() << " -> " << dimmed.name().toStdString();
    // The shade follows the window's size.
    top->resize(top->width() + 40, top->height() + 30);
    testsupport::PumpPending();
    const QPoint newCorner(top->width() - 5, top->height() - 5);
    EXPECT_LT(top->grab().toImage().pixelColor(newCorner).lightness(), before.lightness() - 20);

    e_.dialog->Hide();
    // The pixel must return to exactly its old lightness, so no shade may remain.
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return top->grab().toImage().pixelColor(newCorner).lightness() == before.lightness();
    }));
}

TEST_F(PresenterLookTest, TextThatDoesNotFitIsCutAndShowsWhole) {
    const QString whole = QStringLiteral("Ubuntu 24.04 LTS Desktop amd64 with every language "
                                         "pack and the source of every package.iso");
    e_.title->Text(rt::hstring(qt::ToU16(whole)));
    testsupport::PumpPending();
    auto* label = qobject_cast<QLabel*>(WidgetOf(*e_.title));
    ASSERT_NE(label, nullptr);
    // A third of the text's advance is far too narrow for it, forcing a cut.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(whole) / 3);
    testsupport::PumpPending();
    EXPECT_EQ(label->toolTip(), whole) << "cut text shows whole in its tooltip";
    EXPECT_EQ(Name(label), whole) << "and reads whole";
    // What it draws is the cut text: the ellipsis stands at its end.
    const QImage drawn = label->grab().toImage();
    int inked = 0;
    // Each pixel in the right quarter is compared with the top-right pixel, taken as background;
    // any difference counts as ink.
    for (int x = drawn.width() * 3 / 4; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixelColor(x, y) != drawn.pixelColor(drawn.width() - 1, 0))
                ++inked;
    EXPECT_GT(inked, 0) << "the ellipsis near the right edge";

    e_.title->Text(u"Short");
    testsupport::PumpPending();
    EXPECT_TRUE(label->toolTip().isEmpty()) << "text that fits needs no tooltip";
}

TEST_F(PresenterLookTest, ANavigationItemTooLongForItsPaneIsCutAndShowsWhole) {
    auto navigation = rt::make_self<xaml::NavigationView>();
    navigation->OpenPaneLength(170);
    const std::u16string whole = u"In den Infobereich minimieren";
    auto longItem = rt::make_self<xaml::NavigationViewItem>();
    longItem->Content(rt::box_value(whole));
    auto shortItem = rt::make_self<xaml::NavigationViewItem>();
    shortItem->Content(rt::box_value(u"Stil"));
    navigation->MenuItems()->Append(shortItem->AsInspectable());
    navigation->FooterMenuItems()->Append(longItem->AsInspectable());
    navigation->Content(rt::make_self<xaml::Grid>()->AsInspectable());
    auto window = rt::make_self<xaml::Window>();
    window->Content(navigation);
    window->Activate();
    session_->Presenter().WindowWidgetOf(*window)->resize(800, 500);
    testsupport::PumpPending();

    auto* cut = qobject_cast<QPushButton*>(WidgetOf(*longItem));
    auto* kept = qobject_cast<QPushButton*>(WidgetOf(*shortItem));
    ASSERT_TRUE(cut && kept);
    // The width check waits for layout, since the button may still be unsized or wider than the
    // 170-pixel pane just after the window shows.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return cut->width() > 0 && cut->width() <= 170; }));
    // U+2026 is the horizontal ellipsis character.
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    // chopped(1) drops the ellipsis; what is left must be the start of the whole text.
    EXPECT_TRUE(qt::ToQString(whole).startsWith(cut->text().chopped(1)))
        << "cut at its end, not in the middle";
    EXPECT_EQ(cut->toolTip(), qt::ToQString(whole));
    EXPECT_EQ(Name(cut), qt::ToQString(whole));
    EXPECT_EQ(kept->text(), QStringLiteral("Stil"));
    EXPECT_TRUE(kept->toolTip().isEmpty());
    // This window is separate from the fixture's tree, so the test closes it itself.
    window->Close();
}

} // namespace
