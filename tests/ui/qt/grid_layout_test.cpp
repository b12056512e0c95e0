// The grid layout of the panels: a layout pass over grids nested in grids measures each widget
// a number of times that grows with the depth of the nesting, not with two to the depth, and
// still gives each child its cell.
#include "qt/panel_layouts.h"

#include "support/qt_application.h"
#include "support/wait.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A leaf that counts how often a layout asks for its sizes.
class CountingWidget final : public QWidget {
  public:
    QSize sizeHint() const override {
        ++asked;
        return {40, 20};
    }
    QSize minimumSizeHint() const override {
        ++asked;
        return {10, 10};
    }
    mutable int asked = 0;
};

// One Auto row and one star column, as a page's panels often are.
qt::GridTracks AutoRowStarColumn() {
    return {{{1, rt::GridUnitType::Star}}, {{0, rt::GridUnitType::Auto}}};
}

TEST(GridPanelLayout, NestedGridsMeasureEachChildAFewTimesPerPass) {
    testsupport::EnsureApplication();
    constexpr int kDepth = 12;
    auto top = std::make_unique<QWidget>();
    QWidget* parent = top.get();
    for (int level = 0; level < kDepth; ++level) {
        auto* layout = new qt::GridPanelLayout(AutoRowStarColumn, nullptr);
        parent->setLayout(layout);
        auto* child = new QWidget;
        layout->AddWidget(child, qt::GridCell{});
        parent = child;
    }
    auto* leafLayout = new qt::GridPanelLayout(AutoRowStarColumn, nullptr);
    parent->setLayout(leafLayout);
    auto* leaf = new CountingWidget;
    leafLayout->AddWidget(leaf, qt::GridCell{});

    top->resize(200, 100);
    top->show();
    testsupport::PumpPending();
    leaf->asked = 0;
    top->resize(300, 200);
    testsupport::PumpPending();

    // Measured once per level for a placement and its hint: linear in the depth (a pass that
    // measured each subtree for the minimum size as well asked 2^12 times and more).
    EXPECT_LE(leaf->asked, 8 * (kDepth + 1) * (kDepth + 1)) << leaf->asked;
    EXPECT_EQ(leaf->width(), 300);
    EXPECT_EQ(leaf->height(), 20) << "the Auto row is as tall as its content";
}

} // namespace
