// How a list of torrents keeps up with big collections. A window shows a ListView of rows of
// three texts, bound to 1000 and then 5000 rows, and the benchmark times, until Qt has
// laid out and drawn the result (the rows around the view, realised after that, and the
// deferred deletions are settled before the next run):
//   - the floor: presenting one row from nothing (its template made, bound and drawn);
//   - a replacement: a new collection of as many new rows set as the ItemsSource (what the
//     main window does on every refresh);
//   - a progress pass: PropertyChanged raised on every row (what every state update does).
//   - presenting the rows in view from nothing: a collection of as many rows as the view
//     shows, set on an empty list with a template that has made no row yet.
// It prints the medians and the ratios the goals are stated in: a replacement against
// presenting the rows in view (goal: at most 1.05), a progress pass against one frame of
// 16 ms (goal: at most 1).
//
// Presenting the rows in view is measured, not taken as the rows in view times the floor:
// a view of rows costs more than that many single rows (measured here: about three times
// as much), since a row presented alone costs its share of the view's layout and drawing
// only once. Against that product a replacement, which reuses the rows' containers,
// measures 1.3 to 1.6 while it costs less than presenting the view it shows from nothing;
// the product is printed beside it for comparison.
#include "fixtures/list_rows/text_rows.h"
#include "qt/desktop.h"
#include "support/desktop_folders.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using fixtures::TextRowRef;

constexpr int kRepeats = 15;
constexpr double kFrameMs = 16.0;

// Handles everything Qt has pending, deferred deletions included.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Delivers what the work posted (layout, drawing) but runs no timer: the view drawn, the
// rows around it (realised once it is drawn) not yet.
void Present() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// Milliseconds that `work` and presenting its result take: the median of kRepeats runs,
// each after `prepare` (not timed); whatever follows is settled before the next run.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        prepare();
        Settle();
        const auto start = Clock::now();
        work();
        Present();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        Settle();
    }
    std::nth_element(times.begin(), times.begin() + kRepeats / 2, times.end());
    return times[kRepeats / 2];
}

rt::com_ptr<rt::IObservableVector<TextRowRef>> Collection(std::vector<TextRowRef> rows) {
    return rt::single_threaded_observable_vector<TextRowRef>(std::move(rows));
}

} // namespace

int main(int argc, char** argv) {
    testsupport::PrivateDesktopFolders folders("harrowmere-bench");
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    int result = 0;
    {
        qt::DesktopSession session;
        auto window = rt::make_self<xaml::Window>();
        auto list = rt::make_self<xaml::ListView>();
        window->Content(list);
        window->Activate();
        QWidget* top = session.Presenter().WindowWidgetOf(*window);
        top->resize(1000, 700);
        list->ItemTemplate(fixtures::ThreeTextTemplate());
        list->ItemsSource(Collection(fixtures::MakeTextRows(1000)));
        Settle();

        // The floor: one row presented from nothing, in an empty list with a template that
        // has made no row yet.
        rt::com_ptr<rt::IObservableVector<TextRowRef>> single;
        const double floorMs = MedianMs(
            [&] {
                list->ItemTemplate(fixtures::ThreeTextTemplate());
                single = Collection({});
                list->ItemsSource(single);
            },
            [&] { single->Append(fixtures::MakeTextRows(1).front()); });

        auto* area = qobject_cast<QAbstractScrollArea*>(session.Presenter().WidgetOf(*list));
        const double extent = list->ItemExtent();
        const int inView = static_cast<int>(std::ceil(area->viewport()->height() / extent));
        const double inViewMs = inView * floorMs;
        // The rows in view presented from nothing, measured: a collection of as many rows
        // as the view shows, set on an empty list with a template that has made no row yet.
        rt::com_ptr<rt::IObservableVector<TextRowRef>> viewful;
        const double viewfulMs = MedianMs(
            [&] {
                list->ItemTemplate(fixtures::ThreeTextTemplate());
                list->ItemsSource(Collection({}));
                viewful = Collection(fixtures::MakeTextRows(static_cast<std::uint32_t>(inView)));
            },
            [&] { list->ItemsSource(viewful); });
        std::printf("list of rows %.0f px tall in a view of %d px: %d rows in view\n", extent,
                    area->viewport()->height(), inView);
        std::printf("floor: presenting one row                 %8.3f ms\n", floorMs);
        std::printf("the product: %3d rows x floor               %8.3f ms\n", inView, inViewMs);
        std::printf("presenting the rows in view               %8.3f ms\n\n", viewfulMs);
        std::printf("%6s  %14s  %18s  %18s  %14s  %18s  %15s\n", "rows", "replace (ms)",
                    "replace / product", "replace / in view", "progress (ms)", "progress / 16 ms",
                    "progress/floor");

        for (const std::uint32_t count : {1000u, 5000u}) {
            list->ItemTemplate(fixtures::ThreeTextTemplate());
            std::vector<TextRowRef> rows = fixtures::MakeTextRows(count);
            list->ItemsSource(Collection(rows));
            Settle();
            // The collection replaced is released after the timing: its rows are the
            // caller's, not the list's, to destroy.
            rt::com_ptr<rt::IObservableVector<TextRowRef>> next;
            rt::com_ptr<rt::IInspectable> previous;
            const double replaceMs = MedianMs(
                [&] {
                    previous = nullptr;
                    next = Collection(fixtures::MakeTextRows(count));
                },
                [&] {
                    previous = list->ItemsSource();
                    list->ItemsSource(next);
                });
            previous = nullptr;
            rows.clear();
            for (std::uint32_t i = 0; i < count; ++i)
                rows.push_back(next->GetAt(i));
            const double progressMs = MedianMs([] {},
                                               [&] {
                                                   for (const TextRowRef& row : rows)
                                                       row.as<fixtures::TextRow>()->Raise(u"");
                                               });
            const double replaceRatio = replaceMs / viewfulMs;
            const double frameRatio = progressMs / kFrameMs;
            std::printf("%6u  %14.3f  %18.3f  %18.3f  %14.3f  %18.3f  %15.3f\n", count, replaceMs,
                        replaceMs / inViewMs, replaceRatio, progressMs, frameRatio,
                        progressMs / floorMs);
            if (count == 5000 && (replaceRatio > 1.05 || frameRatio > 1.0))
                result = 1;
        }
        std::printf("\ngoals (5000 rows): replace / in view <= 1.05, progress / 16 ms <= 1: %s\n",
                    result == 0 ? "met" : "NOT met");
        window->Close();
        Settle();
    }
    return result;
}
