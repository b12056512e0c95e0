// A call into the element model that fails while the presenter handles a Qt event (a handler
// of the model's event throws) ends neither the program nor the window: the presenter traces
// the error on the debug output and drops it, and the next input reaches the model again.
#include "qt/desktop.h"

#include "element_tree.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

using PresenterModelFailureTest = qt_test::PresentedTreeTest;

// A handler of a model event that counts its calls and fails each, as the handler of a click
// on a row whose torrent has gone did.
auto FailingHandler(int& calls) {
    return [&calls](const auto&, const auto&) {
        ++calls;
        rt::throw_hresult(rt::E_FAIL);
    };
}

TEST_F(PresenterModelFailureTest, AFailingHandlerIsTracedAndDroppedAndInputGoesOn) {
    struct Case {
        const char* what;
        const char* traced;                     // the event the trace names
        std::function<void(int& calls)> failOn; // makes a handler of the model's event fail
        std::function<void()> act;              // the user's input on the widgets
    };
    const Case cases[] = {
        {"a click on a list item", "a click on a list item",
         [&](int& calls) { e_.list->ItemClick(FailingHandler(calls)); },
         [&] {
             QTest::mouseClick(WidgetOf(*e_.list->ContainerFromIndex(1)), Qt::LeftButton, {},
                               QPoint(2, 2));
         }},
        {"a button's click", "a button's click",
         [&](int& calls) { e_.button->Click(FailingHandler(calls)); },
         [&] { QTest::mouseClick(WidgetOf(*e_.button), Qt::LeftButton); }},
        {"a check box's click", "a check box's click",
         [&](int& calls) { e_.check->Click(FailingHandler(calls)); },
         [&] {
             auto* check = qobject_cast<QCheckBox*>(WidgetOf(*e_.check));
             QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
         }},
        {"typing", "typing in a text box",
         [&](int& calls) { e_.search->TextChanged(FailingHandler(calls)); },
         [&] { QTest::keyClicks(qobject_cast<QLineEdit*>(WidgetOf(*e_.search)), "x"); }},
        {"a menu item's choice", "a menu item's choice",
         [&](int& calls) { e_.openItem->Click(FailingHandler(calls)); },
         [&] {
             auto* bar = qobject_cast<QMenuBar*>(WidgetOf(*e_.menuBar));
             bar->actions()[0]->menu()->actions()[0]->trigger();
         }},
    };
    // Each handler counts its calls for the whole test: it stays on its element.
    std::array<int, std::size(cases)> counts{};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        int& calls = counts[i];
        c.failOn(calls);
        for (int time = 1; time <= 2; ++time) {
            testing::internal::CaptureStderr();
            c.act();
            testsupport::PumpPending();
            const std::string trace = testing::internal::GetCapturedStderr();
            EXPECT_EQ(calls, time) << c.what << ": the input reached the model";
            EXPECT_NE(trace.find(std::string("Harrowmere presenter dropped an error of ") +
                                 c.traced + ": "),
                      std::string::npos)
                << c.what << ": " << trace;
        }
    }
    EXPECT_TRUE(Top()->isVisible()) << "the window stays";
}

} // namespace
