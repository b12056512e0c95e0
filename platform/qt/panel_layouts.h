// Qt layouts that place children the way the element model's panels do: a grid
// of rows and columns sized in pixels, by content (Auto) or by star shares of
// what is left.
#pragma once

#include "rt/grid_length.h"

#include <QLayout>

#include <functional>
#include <memory>
#include <vector>

namespace qt {

struct GridCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

struct GridTracks {
    std::vector<rt::GridLength> columns; // never empty (one star when none given)
    std::vector<rt::GridLength> rows;
};

class GridPanelLayout final : public QLayout {
  public:
    using TracksSource = std::function<GridTracks()>;
    // Told the sizes that the last placement gave the columns and rows.
    using SizesSink = std::function<void(const std::vector<double>& columnWidths,
                                         const std::vector<double>& rowHeights)>;

    GridPanelLayout(TracksSource tracks, SizesSink sizes);
    ~GridPanelLayout() override;

    void AddWidget(QWidget* widget, GridCell cell);
    void SetCell(QWidget* widget, GridCell cell);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Entry {
        std::unique_ptr<QLayoutItem> item; // the layout owns its items
        GridCell cell;
    };
    struct Resolved {
        GridTracks tracks;
        std::vector<double> autoWidths;
        std::vector<double> autoHeights;
    };
    Resolved Measure() const;

    TracksSource tracks_;
    SizesSink sizes_;
    std::vector<Entry> entries_;
};

// Clamps a cell into the grid's tracks.
GridCell ClampCell(GridCell cell, std::size_t columns, std::size_t rows);

} // namespace qt
