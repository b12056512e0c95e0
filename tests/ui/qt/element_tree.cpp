/*
 * Builds one tree of UI elements covering many control kinds, for tests that check how the tree is
 * presented. It also defines a splitter element that resizes a grid column as it is dragged.
 * BuildEveryElement creates each element, stores the ones tests reach in EveryElement, and links
 * the splitter to the fixed-width column. PresentedTreeTest::SetUp makes the Qt application, then
 * the session, then a window showing the tree, and pumps pending work. TearDown hides any open
 * content dialog before closing the window, and only then drops the session.
 */
#include "element_tree.h"

namespace qt_test {

using rt::com_ptr;

// The splitter is 8 pixels wide and shows a west-east resize cursor.
DragBar::DragBar() {
    DefaultStyleKey(rt::box_value(u"QtTest.DragBar"));
    ProtectedCursor(xaml::InputSystemCursor::Create(xaml::InputSystemCursorShape::SizeWestEast));
    Width(8.0);
}

// Logs the press and remembers the start X and the column's current width; the width is 0 when no
// column is set. The pointer is captured so later moves and the release still arrive here.
void DragBar::OnPointerPressed(const com_ptr<xaml::PointerRoutedEventArgs>& e) {
    calls.push_back("pressed");
    positions.push_back(e->GetCurrentPoint(nullptr)->Position());
    dragging_ = true;
    start_ = e->GetCurrentPoint(nullptr)->Position().X;
    startWidth_ = column ? column->ActualWidth() : 0;
    captured = CapturePointer(e->Pointer());
    e->Handled(true);
}

// Moves before a press are ignored. The new width is the start width plus the X travel: with 200
// at a press at X 300, moving to 340 gives 240 pixels.
void DragBar::OnPointerMoved(const com_ptr<xaml::PointerRoutedEventArgs>& e) {
    if (!dragging_)
        return;
    calls.push_back("moved");
    const xaml::Point p = e->GetCurrentPoint(nullptr)->Position();
    positions.push_back(p);
    if (column)
        column->Width(rt::GridLength{startWidth_ + (p.X - start_), rt::GridUnitType::Pixel});
    e->Handled(true);
}

// Every release is logged, even one without a press. Capture is released only if a drag was in
// progress.
void DragBar::OnPointerReleased(const com_ptr<xaml::PointerRoutedEventArgs>& e) {
    calls.push_back("released");
    if (dragging_) {
        dragging_ = false;
        ReleasePointerCapture(e->Pointer());
    }
    e->Handled(true);
}

namespace {

// Creates an element of type T with the given Name, so tests can find it by name.
template <typename T> com_ptr<T> Named(const char16_t* name) {
    auto element = rt::make_self<T>();
    element->Name(name);
    return element;
}

com_ptr<xaml::MenuFlyoutItem> MenuItem(const char16_t* text) {
    auto item = rt::make_self<xaml::MenuFlyoutItem>();
    item->Text(text);
    return item;
}

void Place(const com_ptr<xaml::FrameworkElement>& element, int row, int column) {
    xaml::Grid::SetRow(element, row);
    xaml::Grid::SetColumn(element, column);
}

} // namespace

// The root grid has three columns, in order fixed 200 pixels, auto and star, and two rows: an
// auto-height menu row and a default row.
EveryElement BuildEveryElement() {
    EveryElement e;
    e.root = Named<xaml::Grid>(u"Root");
    e.fixedColumn = rt::make_self<xaml::ColumnDefinition>();
    e.fixedColumn->Width(rt::GridLength{200, rt::GridUnitType::Pixel});
    e.autoColumn = rt::make_self<xaml::ColumnDefinition>();
    e.autoColumn->Width(rt::GridLength{0, rt::GridUnitType::Auto});
    e.starColumn = rt::make_self<xaml::ColumnDefinition>();
    e.starColumn->Width(rt::GridLength{1, rt::GridUnitType::Star});
    for (const auto& column : {e.fixedColumn, e.autoColumn, e.starColumn})
        e.root->ColumnDefinitions()->Append(column);
    auto menuRow = rt::make_self<xaml::RowDefinition>();
    menuRow->Height(rt::GridLength{0, rt::GridUnitType::Auto});
    e.root->RowDefinitions()->Append(menuRow);
    e.root->RowDefinitions()->Append(rt::make_self<xaml::RowDefinition>());
    menuRow->Height(rt::GridLength{0, rt::GridUnitType::Auto});

    e.menuBar = Named<xaml::MenuBar>(u"Menu");
    auto file = rt::make_self<xaml::MenuBarItem>();
    file->Title(u"File");
    e.openItem = MenuItem(u"Open");
    file->Items()->Append(e.openItem);
    file->Items()->Append(MenuItem(u"Magnet"));
    e.menuBar->Items()->Append(file);
    // The menu bar spans all three columns of row 0.
    xaml::Grid::SetColumnSpan(e.menuBar, 3);
    e.root->Children()->Append(e.menuBar);

    e.side = Named<xaml::StackPanel>(u"Side");
    Place(e.side, 1, 0);
    e.title = Named<xaml::TextBlock>(u"Title");
    e.title->Text(u"Torrents");
    e.search = Named<xaml::TextBox>(u"Search");
    e.search->PlaceholderText(u"Filter");
    e.button = Named<xaml::Button>(u"Port");
    e.button->Content(rt::box_value(u"7008"));
    e.check = Named<xaml::CheckBox>(u"Check");
    e.check->Content(rt::box_value(u"Select"));
    e.check->IsChecked(false);
    e.languages = Named<xaml::ComboBox>(u"Languages");
    for (const char16_t* name : {u"English", u"Deutsch", u"Fran\u00e7ais"}) {
        auto item = rt::make_self<xaml::ComboBoxItem>();
        item->Content(rt::box_value(name));
        e.languages->Items()->Append(item->AsInspectable());
    }
    e.languages->SelectedIndex(0);
    e.theme = Named<xaml::RadioButtons>(u"ThemeRB");
    for (const char16_t* name : {u"Default", u"Light", u"Dark"})
        e.theme->Items()->Append(rt::box_value(name));
    e.theme->SelectedIndex(0);
    e.busy = Named<xaml::ProgressBar>(u"Busy");
    e.busy->IsIndeterminate(true);
    e.progress = Named<xaml::ProgressBar>(u"Progress");
    e.progress->Value(25.0);
    e.info = Named<xaml::InfoBar>(u"Info");
    e.info->Title(u"Harrowmere");
    e.info->Message(u"Magnet Link");
    e.info->Severity(xaml::InfoBarSeverity::Warning);
    e.info->IsOpen(true);
    e.mark = Named<xaml::Rectangle>(u"Mark");
    e.mark->Height(12.0);
    e.mark->Fill(rt::make_self<xaml::SolidColorBrush>(xaml::Color{0x80, 0x20, 0xC0, 0x40}));
    e.frame = Named<xaml::ContentControl>(u"contentFrame");
    e.frame->Content(rt::box_value(u"frame text"));
    // The side panel stacks these in this order, in column 0 of row 1.
    for (const com_ptr<xaml::UIElement>& child :
         {com_ptr<xaml::UIElement>(e.title), com_ptr<xaml::UIElement>(e.search),
          com_ptr<xaml::UIElement>(e.button), com_ptr<xaml::UIElement>(e.check),
          com_ptr<xaml::UIElement>(e.languages), com_ptr<xaml::UIElement>(e.theme),
          com_ptr<xaml::UIElement>(e.busy), com_ptr<xaml::UIElement>(e.progress),
          com_ptr<xaml::UIElement>(e.info), com_ptr<xaml::UIElement>(e.mark),
          com_ptr<xaml::UIElement>(e.frame)})
        e.side->Children()->Append(child);
    e.root->Children()->Append(e.side);

    e.splitter = rt::make_self<DragBar>();
    // Dragging the splitter in column 1 resizes the fixed first column.
    e.splitter->column = e.fixedColumn;
    Place(e.splitter, 1, 1);
    e.root->Children()->Append(e.splitter);

    e.list = Named<xaml::ListView>(u"List");
    Place(e.list, 1, 2);
    e.list->IsItemClickEnabled(true);
    // Each item gets a row with a name text and a half-full bar. A data context that is not a
    // boxed string leaves the name empty.
    e.list->ItemTemplate(rt::make_self<xaml::DataTemplate>([] {
        auto row = rt::make_self<xaml::StackPanel>();
        row->Orientation(xaml::Orientation::Horizontal);
        auto name = Named<xaml::TextBlock>(u"name");
        auto bar = Named<xaml::ProgressBar>(u"bar");
        bar->Value(50.0);
        row->Children()->Append(name);
        row->Children()->Append(bar);
        // The name shows the row's data context (a boxed string).
        row->DataContextChanged([name](const auto&, const auto& args) {
            name->Text(rt::unbox_value_or<rt::hstring>(args->NewValue(), rt::hstring()));
        });
        return com_ptr<xaml::UIElement>(row);
    }));
    e.rows = rt::single_threaded_observable_vector<com_ptr<rt::IInspectable>>(
        {rt::box_value(u"debian.iso"), rt::box_value(u"ubuntu.iso")});
    e.list->ItemsSource(e.rows);
    e.root->Children()->Append(e.list);

    // The dialog is a child of root, with OK as primary and Cancel as secondary, and a single text
    // box as its body.
    e.dialog = Named<xaml::ContentDialog>(u"Input1");
    e.dialog->Title(rt::box_value(u"Harrowmere"));
    e.dialog->PrimaryButtonText(u"OK");
    e.dialog->SecondaryButtonText(u"Cancel");
    auto body = rt::make_self<xaml::StackPanel>();
    e.dialogInput = Named<xaml::TextBox>(u"Input3");
    body->Children()->Append(e.dialogInput);
    e.dialog->Content(body->AsInspectable());
    e.root->Children()->Append(e.dialog);

    e.flyout = rt::make_self<xaml::MenuFlyout>();
    e.flyoutItem = MenuItem(u"Dark");
    e.flyout->Items()->Append(MenuItem(u"Light"));
    e.flyout->Items()->Append(e.flyoutItem);
    // The flyout is attached to the title, with "Dark" kept in flyoutItem for tests.
    e.title->ContextFlyout(e.flyout);
    return e;
}

void PresentedTreeTest::SetUp() {
    testsupport::EnsureApplication();
    session_ = std::make_unique<qt::DesktopSession>();
    e_ = BuildEveryElement();
    window_ = rt::make_self<xaml::Window>();
    window_->Content(e_.root);
    window_->Activate();
    // Sized so all three columns have room. Pumping lets pending layout and presentation finish
    // before a test starts.
    Top()->resize(1000, 600);
    testsupport::PumpPending();
}

void PresentedTreeTest::TearDown() {
    // An open dialog is hidden first, so no dialog outlives the window that the next line closes.
    if (auto open = xaml::ContentDialog::OpenDialog())
        open->Hide();
    window_->Close();
    session_.reset();
}

} // namespace qt_test
