#include "qt/busy_bar.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <set>

namespace qt {

namespace {

// Five steps a second, ten steps for the block to cross the bar (in two seconds): enough to
// show that something is under way, at a small share of what a screen-rate animation costs per
// bar. A list of thousands of torrents waiting to be checked shows a screenful of busy bars for
// hours: each step repaints all of them.
constexpr int kStepMs = 200;
constexpr int kStepsPerCrossing = 10;

// The one step every busy bar follows. Its timer belongs to the application and goes with it.
class BusyStep {
  public:
    static BusyStep& Instance() {
        static BusyStep step;
        return step;
    }

    void Add(BusyBar& bar) { bars_.insert(&bar); }
    void Remove(BusyBar& bar) { bars_.erase(&bar); }
    int Phase() const { return phase_; }

    // A busy bar painted: the step runs (from now on) until no busy bar can be seen.
    void Wake() {
        if (!timer_) {
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setInterval(kStepMs);
            QObject::connect(timer_, &QTimer::timeout, [this] { Advance(); });
        }
        if (!timer_->isActive())
            timer_->start();
    }

    bool Running() const { return timer_ && timer_->isActive(); }

    int Seen() const {
        return static_cast<int>(std::count_if(bars_.begin(), bars_.end(), [](BusyBar* bar) {
            return bar->IsBusy() && bar->CanBeSeen();
        }));
    }

  private:
    void Advance() {
        phase_ = (phase_ + 1) % kStepsPerCrossing;
        bool any = false;
        for (BusyBar* bar : bars_)
            if (bar->IsBusy() && bar->InShownWindow()) {
                // update() clips to what can be seen itself, at a fraction of the cost of
                // asking for the visible region first; a bar clipped away costs nothing more.
                bar->update();
                any = true;
            }
        if (!any)
            timer_->stop();
    }

    std::set<BusyBar*> bars_;
    QPointer<QTimer> timer_;
    int phase_ = 0;
};

} // namespace

BusyBar::BusyBar(QWidget* parent) : QProgressBar(parent) {
    BusyStep::Instance().Add(*this);
}

BusyBar::~BusyBar() {
    BusyStep::Instance().Remove(*this);
}

bool BusyBar::InShownWindow() const {
    if (!isVisible())
        return false;
    const QWidget* top = window();
    if (top->isMinimized())
        return false;
    const QWindow* handle = top->windowHandle();
    return handle != nullptr && handle->isExposed();
}

bool BusyBar::CanBeSeen() const {
    return InShownWindow() && !visibleRegion().isEmpty();
}

void BusyBar::paintEvent(QPaintEvent* event) {
    if (!IsBusy()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // A plain frame and a block of a quarter of its width where the shared step has got to,
    // sliding in from the left and out at the right: a few filled rectangles, where the
    // style's rounded and shaded groove costs many times that at every step.
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = rect().adjusted(2, 2, -2, -2);
    const int block = std::max(4, inside.width() / 4);
    const int travel = inside.width() + block;
    const int left =
        inside.left() - block + travel * BusyStep::Instance().Phase() / (kStepsPerCrossing - 1);
    painter.fillRect(QRect(left, inside.top(), block, inside.height()).intersected(inside),
                     palette().highlight());
    BusyStep::Instance().Wake();
}

void BusyBar::showEvent(QShowEvent* event) {
    QProgressBar::showEvent(event);
    if (IsBusy())
        BusyStep::Instance().Wake();
}

int SeenBusyBars() {
    return BusyStep::Instance().Seen();
}

bool BusyStepRunning() {
    return BusyStep::Instance().Running();
}

} // namespace qt
