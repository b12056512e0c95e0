#include "qt/panel_layouts.h"

#include "xaml/panels.h"

#include <QWidget>

#include <algorithm>

namespace qt {

GridCell ClampCell(GridCell cell, std::size_t columns, std::size_t rows) {
    const int columnCount = static_cast<int>(std::max<std::size_t>(1, columns));
    const int rowCount = static_cast<int>(std::max<std::size_t>(1, rows));
    cell.column = std::clamp(cell.column, 0, columnCount - 1);
    cell.row = std::clamp(cell.row, 0, rowCount - 1);
    cell.columnSpan = std::clamp(cell.columnSpan, 1, columnCount - cell.column);
    cell.rowSpan = std::clamp(cell.rowSpan, 1, rowCount - cell.row);
    return cell;
}

GridPanelLayout::GridPanelLayout(TracksSource tracks, SizesSink sizes)
    : tracks_(std::move(tracks)), sizes_(std::move(sizes)) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

GridPanelLayout::~GridPanelLayout() = default;

void GridPanelLayout::AddWidget(QWidget* widget, GridCell cell) {
    addChildWidget(widget);
    // The item keeps the child's sizes until the child's geometry changes (as the items of
    // Qt's own layouts do): a grid inside a grid is measured once per change, not once for every
    // question each level above asks of it.
    entries_.push_back({std::make_unique<QWidgetItemV2>(widget), cell});
    invalidate();
}

void GridPanelLayout::SetCell(QWidget* widget, GridCell cell) {
    for (auto& entry : entries_)
        if (entry.item->widget() == widget)
            entry.cell = cell;
    invalidate();
}

void GridPanelLayout::addItem(QLayoutItem* item) {
    entries_.push_back({std::unique_ptr<QLayoutItem>(item), GridCell{}});
    invalidate();
}

int GridPanelLayout::count() const {
    return static_cast<int>(entries_.size());
}

QLayoutItem* GridPanelLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item.get()
                                         : nullptr;
}

QLayoutItem* GridPanelLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item.release();
    entries_.erase(entries_.begin() + index);
    invalidate();
    return item;
}

GridPanelLayout::Resolved GridPanelLayout::Measure() const {
    Resolved resolved;
    resolved.tracks = tracks_();
    if (resolved.tracks.columns.empty())
        resolved.tracks.columns.push_back({1, rt::GridUnitType::Star});
    if (resolved.tracks.rows.empty())
        resolved.tracks.rows.push_back({1, rt::GridUnitType::Star});
    resolved.autoWidths.assign(resolved.tracks.columns.size(), 0.0);
    resolved.autoHeights.assign(resolved.tracks.rows.size(), 0.0);
    for (const auto& entry : entries_) {
        if (entry.item->isEmpty())
            continue;
        const GridCell cell =
            ClampCell(entry.cell, resolved.tracks.columns.size(), resolved.tracks.rows.size());
        const QSize hint = entry.item->sizeHint().expandedTo(entry.item->minimumSize());
        // Content sizes an Auto track only through children that sit in it alone.
        if (cell.columnSpan == 1)
            resolved.autoWidths[static_cast<std::size_t>(cell.column)] =
                std::max(resolved.autoWidths[static_cast<std::size_t>(cell.column)],
                         static_cast<double>(hint.width()));
        if (cell.rowSpan == 1)
            resolved.autoHeights[static_cast<std::size_t>(cell.row)] =
                std::max(resolved.autoHeights[static_cast<std::size_t>(cell.row)],
                         static_cast<double>(hint.height()));
    }
    return resolved;
}

namespace {

// What a track set asks for: pixel and Auto sizes as they are, star tracks
// their content.
int Wanted(const std::vector<rt::GridLength>& lengths, const std::vector<double>& content) {
    double total = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i)
        total += lengths[i].GridUnitType == rt::GridUnitType::Pixel ? lengths[i].Value : content[i];
    return static_cast<int>(total + 0.5);
}

int Fixed(const std::vector<rt::GridLength>& lengths) {
    double total = 0;
    for (const auto& length : lengths)
        if (length.GridUnitType == rt::GridUnitType::Pixel)
            total += length.Value;
    return static_cast<int>(total + 0.5);
}

} // namespace

QSize GridPanelLayout::sizeHint() const {
    const Resolved resolved = Measure();
    return {Wanted(resolved.tracks.columns, resolved.autoWidths),
            Wanted(resolved.tracks.rows, resolved.autoHeights)};
}

QSize GridPanelLayout::minimumSize() const {
    // Only the pixel tracks count, so the children are not measured: a grid inside a grid would
    // otherwise measure its whole subtree once for the size hint and again for the minimum, at
    // every level, and a layout pass over nested grids would grow with two to the depth.
    const GridTracks tracks = tracks_();
    return {Fixed(tracks.columns), Fixed(tracks.rows)};
}

void GridPanelLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const Resolved resolved = Measure();
    const auto widths =
        xaml::ResolveGridLengths(resolved.tracks.columns, resolved.autoWidths, rect.width());
    const auto heights =
        xaml::ResolveGridLengths(resolved.tracks.rows, resolved.autoHeights, rect.height());
    std::vector<double> lefts(widths.size() + 1, rect.x());
    std::vector<double> tops(heights.size() + 1, rect.y());
    for (std::size_t i = 0; i < widths.size(); ++i)
        lefts[i + 1] = lefts[i] + widths[i];
    for (std::size_t i = 0; i < heights.size(); ++i)
        tops[i + 1] = tops[i] + heights[i];
    for (const auto& entry : entries_) {
        if (entry.item->isEmpty())
            continue;
        const GridCell cell = ClampCell(entry.cell, widths.size(), heights.size());
        const auto c0 = static_cast<std::size_t>(cell.column);
        const auto r0 = static_cast<std::size_t>(cell.row);
        const auto c1 = c0 + static_cast<std::size_t>(cell.columnSpan);
        const auto r1 = r0 + static_cast<std::size_t>(cell.rowSpan);
        const QRect slot(static_cast<int>(lefts[c0]), static_cast<int>(tops[r0]),
                         static_cast<int>(lefts[c1] - lefts[c0]),
                         static_cast<int>(tops[r1] - tops[r0]));
        entry.item->setGeometry(slot);
    }
    if (sizes_)
        sizes_(widths, heights);
}

} // namespace qt
