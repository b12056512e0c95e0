// The widget of a ProgressBar element. A bar with a range draws as the style draws it. A busy
// bar (range 0 to 0) does not run the style's own busy animation, which keeps a timer per bar
// at the screen's rate and repaints every bar that ever showed, seen or not: all busy bars
// follow one shared step at a low rate; each step repaints the busy bars shown in a window that
// is exposed and not minimised (the repaint reaches only what is not clipped away), and the
// step stops while there is none. A busy bar that is shown or painted again (its window
// restored or exposed anew) starts it.
#pragma once

#include <QProgressBar>

namespace qt {

class BusyBar final : public QProgressBar {
  public:
    explicit BusyBar(QWidget* parent);
    ~BusyBar() override;
    BusyBar(const BusyBar&) = delete;
    BusyBar& operator=(const BusyBar&) = delete;

    // Whether the bar shows no amount, only that something is under way.
    bool IsBusy() const { return minimum() == 0 && maximum() == 0; }
    // Whether a repaint would reach the screen: shown, not clipped away, in an exposed window
    // that is not minimised.
    bool CanBeSeen() const;
    // Shown, in an exposed window that is not minimised (perhaps clipped away).
    bool InShownWindow() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Shown again (its window too, restored from minimised): the step runs while it is seen.
    void showEvent(QShowEvent* event) override;
};

// The busy bars that the shared step repaints now (those that can be seen).
int SeenBusyBars();
// Whether the shared step runs.
bool BusyStepRunning();

} // namespace qt
