// Panels: Panel (children), Grid (rows and columns sized Auto, in pixels or as
// star shares; the attached Row/Column/RowSpan/ColumnSpan), StackPanel.
#pragma once

#include "xaml/element_collection.h"
#include "xaml/framework_element.h"
#include "xaml/interface_macros.h"
#include "xaml/shapes.h"

#include "rt/grid_length.h"

namespace xaml {

using rt::GridLength;
using rt::GridUnitType;

// Vertical is 0 and Horizontal is 1.
enum class Orientation : std::int32_t { Vertical = 0, Horizontal = 1 };

using UIElementCollection = ElementCollection<rt::com_ptr<UIElement>>;

XAML_INTERFACE(IPanel, "E99F307F-7930-4073-8CB4-4BCC47B8DC7F", "Microsoft.UI.Xaml.Controls.IPanel")

class Panel : public rt::composes<Panel, FrameworkElement, IPanel> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.Panel";
    Panel();
    ~Panel() override;
    // Returns a counted reference to the panel's single collection, so changes made through it
    // change the panel's children.
    rt::com_ptr<UIElementCollection> Children() const { return children_; }
    XAML_PROPERTY(rt::com_ptr<Brush>, Background)
    void ForEachLogicalChild(const std::function<void(DependencyObject&)>& visit) override;

  private:
    // Made in the constructor with the panel as owner, and detached in the destructor.
    rt::com_ptr<UIElementCollection> children_;
};

XAML_INTERFACE(IColumnDefinition, "8CBA282D-0B71-43E5-85A3-680EB4EC6EB4",
               "Microsoft.UI.Xaml.Controls.IColumnDefinition")

class ColumnDefinition final
    : public rt::composes<ColumnDefinition, DependencyObject, IColumnDefinition> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.ColumnDefinition";
    // The requested width: pixels, Auto, or a star weight.
    XAML_PROPERTY(GridLength, Width)
    double ActualWidth() const { return actual_; }
    // Set by Grid::ArrangeChildren once the column lengths are resolved.
    void SetActualWidth(double value) { actual_ = value; }

  private:
    // Stays 0 until the grid is first arranged.
    double actual_ = 0;
};

XAML_INTERFACE(IRowDefinition, "1C332386-FE53-427B-B794-DBEC86910585",
               "Microsoft.UI.Xaml.Controls.IRowDefinition")

class RowDefinition final : public rt::composes<RowDefinition, DependencyObject, IRowDefinition> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.RowDefinition";
    XAML_PROPERTY(GridLength, Height)
    double ActualHeight() const { return actual_; }
    // Set by Grid::ArrangeChildren once the row lengths are resolved.
    void SetActualHeight(double value) { actual_ = value; }

  private:
    // Stays 0 until the grid is first arranged.
    double actual_ = 0;
};

using ColumnDefinitionCollection = ElementCollection<rt::com_ptr<ColumnDefinition>>;
using RowDefinitionCollection = ElementCollection<rt::com_ptr<RowDefinition>>;

XAML_INTERFACE(IGrid, "EB42988E-6CB5-5DD6-9E59-4C04E5CAEC6D", "Microsoft.UI.Xaml.Controls.IGrid")

class Grid final : public rt::composes<Grid, Panel, IGrid> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Controls.Grid";
    Grid();
    ~Grid() override;

    // An empty collection makes the grid use a single star column.
    rt::com_ptr<ColumnDefinitionCollection> ColumnDefinitions() const { return columns_; }
    rt::com_ptr<RowDefinitionCollection> RowDefinitions() const { return rows_; }

    // Attached values set on children, read through the static Get/Set pairs below.
    static const DependencyPropertyRef& RowProperty();
    static const DependencyPropertyRef& ColumnProperty();
    static const DependencyPropertyRef& RowSpanProperty();
    static const DependencyPropertyRef& ColumnSpanProperty();
    // Each getter and setter fails with E_INVALIDARG on a null element.
    static std::int32_t GetRow(const rt::com_ptr<FrameworkElement>& element);
    static void SetRow(const rt::com_ptr<FrameworkElement>& element, std::int32_t value);
    static std::int32_t GetColumn(const rt::com_ptr<FrameworkElement>& element);
    static void SetColumn(const rt::com_ptr<FrameworkElement>& element, std::int32_t value);
    static std::int32_t GetRowSpan(const rt::com_ptr<FrameworkElement>& element);
    static void SetRowSpan(const rt::com_ptr<FrameworkElement>& element, std::int32_t value);
    static std::int32_t GetColumnSpan(const rt::com_ptr<FrameworkElement>& element);
    static void SetColumnSpan(const rt::com_ptr<FrameworkElement>& element, std::int32_t value);

  protected:
    // Sizes the rows and columns, records their actual sizes, then arranges each child in its
    // cells.
    void ArrangeChildren(double x, double y, double width, double height) override;

  private:
    // Owned with the grid as owner, and detached in the destructor as rows_ is.
    rt::com_ptr<ColumnDefinitionCollection> columns_;
    rt::com_ptr<RowDefinitionCollection> rows_;
};

XAML_INTERFACE(IStackPanel, "27A1B418-56F3-525E-B883-CEFED905EED3",
               "Microsoft.UI.Xaml.Controls.IStackPanel")

class StackPanel final : public rt::composes<StackPanel, Panel, IStackPanel> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.Controls.StackPanel";
    // Chooses the axis StackPanel::ArrangeChildren stacks along.
    XAML_PROPERTY(xaml::Orientation, Orientation)

  protected:
    // Stacks children along Orientation; each slot takes the panel's full extent across the stack.
    void ArrangeChildren(double x, double y, double width, double height) override;
};

// Sizes a row or column set: pixel lengths as given, Auto as the largest
// content size asked for, star lengths sharing what is left by their weights.
std::vector<double> ResolveGridLengths(const std::vector<GridLength>& lengths,
                                       const std::vector<double>& autoSizes, double available);

} // namespace xaml

// Gives the Orientation enum its runtime type name.
template <> struct rt::type_name<xaml::Orientation> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.Controls.Orientation";
};
