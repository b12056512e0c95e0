// The splitter as the desktop shows it (Qt, offscreen): the sizing cursor of its orientation
// over it, and a drag with the mouse moving its value, including one whose release the window
// never saw.
#include "shell/resizer.h"

#include "qt/desktop.h"
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/qt_application.h"
#include "support/sandbox_folder.h"
#include "support/wait.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PresentedResizer : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureApplication();
        session_ = std::make_unique<qt::DesktopSession>();
        auto grid = rt::make_self<xaml::Grid>();
        for (const auto width : {rt::GridLength{200, rt::GridUnitType::Pixel},
                                 rt::GridLength{0, rt::GridUnitType::Auto},
                                 rt::GridLength{1, rt::GridUnitType::Star}}) {
            auto column = rt::make_self<xaml::ColumnDefinition>();
            column->Width(width);
            grid->ColumnDefinitions()->Append(column);
        }
        resizer_ = rt::make_self<Resizer>();
        resizer_->Width(8);
        xaml::Grid::SetColumn(resizer_, 1);
        grid->Children()->Append(resizer_);
        grid_ = grid;
        window_ = rt::make_self<xaml::Window>();
    }
    void TearDown() override {
        window_->Close();
        session_.reset();
    }

    // Shows the window; the splitter's template, and so its cursor, is applied then.
    QWidget* Show() {
        window_->Content(grid_);
        window_->Activate();
        session_->Presenter().WindowWidgetOf(*window_)->resize(1000, 600);
        testsupport::PumpPending();
        return session_->Presenter().WidgetOf(*resizer_);
    }
    // A move of the mouse over the splitter's widget with the given buttons held.
    static void MoveTo(QWidget* widget, QPoint at, Qt::MouseButtons held) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)),
                         Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    testsupport::PrivateDesktopFolders folders_;
    std::unique_ptr<qt::DesktopSession> session_;
    rt::com_ptr<xaml::Window> window_;
    rt::com_ptr<xaml::Grid> grid_;
    rt::com_ptr<Resizer> resizer_;
};

// The presenter's one mouse pointer.
constexpr std::uint32_t kMouse = 1;

bool HoldsTheMouse(const rt::com_ptr<Resizer>& resizer) {
    return xaml::UIElement::PointerCaptureOwner(kMouse).get() == resizer.get();
}

TEST_F(PresentedResizer, AVerticalSplitterShowsTheWestEastCursorAndFollowsTheMouseAcross) {
    QWidget* splitter = Show();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->cursor().shape(), Qt::SizeHorCursor);

    resizer_->Value(200);
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(4, 10));
    EXPECT_TRUE(HoldsTheMouse(resizer_));
    // Beyond the splitter's own widget and down as well: only the movement across counts.
    MoveTo(splitter, QPoint(54, 70), Qt::LeftButton);
    EXPECT_EQ(resizer_->Value(), 250);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(54, 70));
    testsupport::PumpPending();
    EXPECT_FALSE(xaml::UIElement::PointerCaptureOwner(kMouse));
    MoveTo(splitter, QPoint(90, 70), Qt::NoButton);
    EXPECT_EQ(resizer_->Value(), 250);
}

TEST_F(PresentedResizer, AHorizontalSplitterShowsTheNorthSouthCursorAndFollowsTheMouseDown) {
    resizer_->Orientation(SplitOrientation::Horizontal);
    QWidget* splitter = Show();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->cursor().shape(), Qt::SizeVerCursor);

    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(4, 10));
    MoveTo(splitter, QPoint(60, 40), Qt::LeftButton);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(resizer_->Value(), 30);
}

TEST_F(PresentedResizer, AReleaseTheWindowNeverSawEndsTheDragAtTheNextMove) {
    QWidget* splitter = Show();
    ASSERT_NE(splitter, nullptr);
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(4, 10));
    MoveTo(splitter, QPoint(24, 10), Qt::LeftButton);
    ASSERT_EQ(resizer_->Value(), 20);
    // The button came up while another window had the input: the next move arrives with no
    // button held.
    MoveTo(splitter, QPoint(84, 10), Qt::NoButton);
    EXPECT_FALSE(HoldsTheMouse(resizer_));
    MoveTo(splitter, QPoint(120, 10), Qt::NoButton);
    EXPECT_EQ(resizer_->Value(), 20);
    // A new press starts a new drag.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(4, 10));
    MoveTo(splitter, QPoint(9, 10), Qt::LeftButton);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(9, 10));
    EXPECT_EQ(resizer_->Value(), 25);
}

} // namespace
