/*
 * Implements the Grid's attached layout values, the collection ownership of Panel and Grid, and
 * the arrange passes of Grid and StackPanel. Grid::ArrangeChildren first turns its column and row
 * definitions into length lists. When there are no definitions, it uses one star. It then measures
 * visible children into per-cell Auto sizes, resolves each axis with ResolveGridLengths, and
 * writes the results back onto the definitions. Last, it arranges each child over the cells it
 * spans. StackPanel places its children one after another along its orientation, and each child's
 * actual size moves the next one along.
 */
#include "xaml/panels.h"

#include <algorithm>
#include <cmath>

namespace xaml {

namespace {

// A null element fails with E_INVALIDARG. Otherwise the value is read as Int32, so an unset or
// non-Int32 value reads as 0.
std::int32_t GetAttached(const rt::com_ptr<FrameworkElement>& element,
                         const DependencyPropertyRef& property) {
    if (!element)
        rt::throw_hresult(rt::E_INVALIDARG);
    return ValueAs<std::int32_t>(*element, property);
}

// Rejects a null element the same way as GetAttached, then stores the value boxed as Int32.
void SetAttached(const rt::com_ptr<FrameworkElement>& element,
                 const DependencyPropertyRef& property, std::int32_t value) {
    if (!element)
        rt::throw_hresult(rt::E_INVALIDARG);
    SetValueAs(*element, property, value);
}

} // namespace

// Each of these accessors goes through GetAttached or SetAttached, so a null element fails with
// E_INVALIDARG.
std::int32_t Grid::GetRow(const rt::com_ptr<FrameworkElement>& e) {
    return GetAttached(e, RowProperty());
}
void Grid::SetRow(const rt::com_ptr<FrameworkElement>& e, std::int32_t v) {
    SetAttached(e, RowProperty(), v);
}
std::int32_t Grid::GetColumn(const rt::com_ptr<FrameworkElement>& e) {
    return GetAttached(e, ColumnProperty());
}
void Grid::SetColumn(const rt::com_ptr<FrameworkElement>& e, std::int32_t v) {
    SetAttached(e, ColumnProperty(), v);
}
std::int32_t Grid::GetRowSpan(const rt::com_ptr<FrameworkElement>& e) {
    return GetAttached(e, RowSpanProperty());
}
void Grid::SetRowSpan(const rt::com_ptr<FrameworkElement>& e, std::int32_t v) {
    SetAttached(e, RowSpanProperty(), v);
}
std::int32_t Grid::GetColumnSpan(const rt::com_ptr<FrameworkElement>& e) {
    return GetAttached(e, ColumnSpanProperty());
}
void Grid::SetColumnSpan(const rt::com_ptr<FrameworkElement>& e, std::int32_t v) {
    SetAttached(e, ColumnSpanProperty(), v);
}

// The collection is made with this panel as its owner.
Panel::Panel() : children_(rt::make_self<UIElementCollection>(this)) {}
// Children() hands out counted references, so the collection can outlive the panel; it is told
// here that its owner is going away.
Panel::~Panel() {
    children_->DetachOwner();
}

// The base's logical children are visited first, then every entry of Children.
void Panel::ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) {
    FrameworkElement::ForEachLogicalChild(visit);
    children_->VisitChildren(visit);
}

Grid::Grid()
    : columns_(rt::make_self<ColumnDefinitionCollection>(this)),
      rows_(rt::make_self<RowDefinitionCollection>(this)) {}

// Both definition collections can be held beyond the grid through their getters, so each is
// detached from it.
Grid::~Grid() {
    columns_->DetachOwner();
    rows_->DetachOwner();
}

// For lengths {100px, Auto, 1*, 3*}, autoSizes {0, 50} and available 350: used is 150 and stars is
// 4, so left is 200. The sizes come out as {100, 50, 50, 150}. An Auto entry with no autoSizes
// entry gets 0.
std::vector<double> ResolveGridLengths(const std::vector<GridLength>& lengths,
                                       const std::vector<double>& autoSizes, double available) {
    std::vector<double> sizes(lengths.size(), 0.0);
    double used = 0;
    double stars = 0;
    // First pass: fixed and Auto sizes add to `used`, and star weights add to `stars`. Negative
    // values count as 0.
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        switch (lengths[i].GridUnitType) {
        case GridUnitType::Pixel:
            sizes[i] = std::max(0.0, lengths[i].Value);
            used += sizes[i];
            break;
        case GridUnitType::Auto:
            sizes[i] = i < autoSizes.size() ? autoSizes[i] : 0.0;
            used += sizes[i];
            break;
        case GridUnitType::Star:
            stars += std::max(0.0, lengths[i].Value);
            break;
        }
    }
    // When fixed and Auto sizes exceed `available`, nothing is left and every star length gets 0.
    const double left = std::max(0.0, available - used);
    // When all star weights are 0 or less, `stars` stays 0 and those entries keep size 0 instead
    // of dividing by zero.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i].GridUnitType == GridUnitType::Star && stars > 0)
            sizes[i] = left * std::max(0.0, lengths[i].Value) / stars;
    return sizes;
}

void Grid::ArrangeChildren(double x, double y, double width, double height) {
    std::vector<GridLength> columnLengths;
    // A null definition counts as one star, so the column indices still line up with the
    // definitions.
    for (const auto& column : columns_->Items())
        columnLengths.push_back(column ? column->Width() : GridLength{1, GridUnitType::Star});
    // With no definitions the grid has a single star column that takes the whole width.
    if (columnLengths.empty())
        columnLengths.push_back(GridLength{1, GridUnitType::Star});
    std::vector<GridLength> rowLengths;
    for (const auto& row : rows_->Items())
        rowLengths.push_back(row ? row->Height() : GridLength{1, GridUnitType::Star});
    if (rowLengths.empty())
        rowLengths.push_back(GridLength{1, GridUnitType::Star});

    // Auto sizes: the largest explicit size among the children of one cell.
    std::vector<double> autoWidths(columnLengths.size(), 0.0);
    std::vector<double> autoHeights(rowLengths.size(), 0.0);
    // Clamps the attached Row and Column into range, so Column 5 with 3 columns lands in column 2
    // and -1 lands in 0. Both lists hold at least one entry, so the clamp's upper bound is never
    // below 0.
    auto cellOf = [&](FrameworkElement& child) {
        // The static attached getters take a com_ptr, so a strong reference is made from the
        // element.
        rt::com_ptr<FrameworkElement> self = child.get_strong();
        const auto column = std::clamp<std::int32_t>(
            GetColumn(self), 0, static_cast<std::int32_t>(columnLengths.size()) - 1);
        const auto row = std::clamp<std::int32_t>(GetRow(self), 0,
                                                  static_cast<std::int32_t>(rowLengths.size()) - 1);
        // Both are clamped to 0 or more.
        return std::pair{static_cast<std::size_t>(column), static_cast<std::size_t>(row)};
    };
    // Collapsed children and children that are not FrameworkElements add nothing to any Auto size.
    for (const auto& child : Children()->Items()) {
        auto* element = dynamic_cast<FrameworkElement*>(child.get());
        if (!element || element->Visibility() == Visibility::Collapsed)
            continue;
        auto [column, row] = cellOf(*element);
        // An explicit size, else what the element asks for itself.
        const Size desired =
            element->MeasureOverride(Size{static_cast<float>(width), static_cast<float>(height)});
        const Thickness margin = element->Margin();
        // A NaN Width means none was set, so the measured width is used. With desired 80 and
        // margins 4 and 4, w is 88.
        const double w = (std::isnan(element->Width()) ? desired.Width : element->Width()) +
                         margin.Left + margin.Right;
        const double h = (std::isnan(element->Height()) ? desired.Height : element->Height()) +
                         margin.Top + margin.Bottom;
        // Only the child's first cell takes its size, whatever its span.
        autoWidths[column] = std::max(autoWidths[column], w);
        autoHeights[row] = std::max(autoHeights[row], h);
    }
    // Each axis is resolved against the grid's own width or height.
    const auto widths = ResolveGridLengths(columnLengths, autoWidths, width);
    const auto heights = ResolveGridLengths(rowLengths, autoHeights, height);
    // Only real, non-null definitions get an actual size. The default star entry used for an empty
    // list has no definition to receive one.
    for (std::size_t i = 0; i < columns_->Items().size(); ++i)
        if (auto column = columns_->Items()[i])
            column->SetActualWidth(widths[i]);
    for (std::size_t i = 0; i < rows_->Items().size(); ++i)
        if (auto row = rows_->Items()[i])
            row->SetActualHeight(heights[i]);

    // Collapsed children are arranged here too; only the Auto measure skipped them.
    for (const auto& child : Children()->Items()) {
        auto* element = dynamic_cast<FrameworkElement*>(child.get());
        if (!element)
            continue;
        rt::com_ptr<FrameworkElement> self = element->get_strong();
        auto [column, row] = cellOf(*element);
        // Spans count in size_t: a span up to Int32's maximum cannot overflow.
        const auto spanEnd = [](std::size_t start, std::int32_t span, std::size_t count) {
            // A span below 1 counts as 1, and the end is capped at the cell count. Column 2 with
            // span 5 over 4 columns ends at 4.
            return std::min(count, start + static_cast<std::size_t>(std::max(1, span)));
        };
        const auto columnEnd = spanEnd(column, GetColumnSpan(self), widths.size());
        const auto rowEnd = spanEnd(row, GetRowSpan(self), heights.size());
        // The cell origin is the grid origin plus the sizes of all earlier columns and rows. With
        // widths {50, 100} and x 10, column 1 starts at 60.
        double left = x, top = y, cellWidth = 0, cellHeight = 0;
        for (std::size_t i = 0; i < column; ++i)
            left += widths[i];
        for (std::size_t i = 0; i < row; ++i)
            top += heights[i];
        for (std::size_t i = column; i < columnEnd; ++i)
            cellWidth += widths[i];
        for (std::size_t i = row; i < rowEnd; ++i)
            cellHeight += heights[i];
        element->Arrange(left, top, cellWidth, cellHeight);
    }
}

// `offset` is the distance already used along the stack.
void StackPanel::ArrangeChildren(double x, double y, double width, double height) {
    const bool horizontal = Orientation() == Orientation::Horizontal;
    double offset = 0;
    for (const auto& child : Children()->Items()) {
        auto* element = dynamic_cast<FrameworkElement*>(child.get());
        if (!element)
            continue;
        // Each child's slot along the stack holds its size and its margin.
        const Thickness margin =
            element->Visibility() == Visibility::Collapsed ? Thickness{} : element->Margin();
        if (horizontal) {
            // An unset Width gives a slot of 0 plus margins. The slot takes the panel's full
            // height.
            const double w = std::isnan(element->Width()) ? 0.0 : element->Width();
            element->Arrange(x + offset, y, w + margin.Left + margin.Right, height);
            // The next child starts after this child's ActualWidth as Arrange left it, not after
            // the slot that was asked for.
            offset += element->ActualWidth() + margin.Left + margin.Right;
        } else {
            const double h = std::isnan(element->Height()) ? 0.0 : element->Height();
            // Same as the horizontal case with the axes swapped: the slot takes the full width,
            // and its height is the child's Height plus vertical margins.
            element->Arrange(x, y + offset, width, h + margin.Top + margin.Bottom);
            offset += element->ActualHeight() + margin.Top + margin.Bottom;
        }
    }
}

} // namespace xaml
