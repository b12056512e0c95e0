// The UI framework's element model (namespace xaml), all of it.
//
// Elements are runtime objects (rt/rt.h) held as rt::com_ptr<xaml::X>:
//
//   auto grid = rt::make_self<xaml::Grid>();
//   auto text = rt::make_self<xaml::TextBlock>();
//   text->Name(u"status");
//   text->Text(u"Ready");
//   grid->Children()->Append(text);
//   window->Content(grid);                                   // the tree is now live (Loaded)
//   auto found = grid->FindName(u"status").as<xaml::TextBlock>();
//   grid->DataContext(rt::box_value(u"data"));               // inherited below
//
// Properties are dependency properties with typed accessors (Text(), Text(v))
// and the generic GetValue/SetValue/ClearValue with XProperty() identifiers;
// RegisterPropertyChangedCallback follows one property of one object. Events
// take rt delegates and return tokens (button->Click(handler) / Click(token)).
// A program class extends a platform class with rt::composes<D, xaml::Control,
// ...> and overrides its virtual operations (OnApplyTemplate, OnPointerPressed).
// Lists show an IObservableVector<T> given to ItemsSource through the typed
// overload; item templates come from the markup loader as DataTemplate factories.
// A presenter (xaml/presenter.h) hears what changes; it feeds input back with
// RaiseTapped, DeliverPointerEvent, PerformClick, Invoke, ClickItem, InvokeItem,
// the dialog's Press*Button and plain property setters.
#pragma once

#include "xaml/app_notifications.h"
#include "xaml/application.h"
#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/control.h"
#include "xaml/data_template.h"
#include "xaml/dependency_object.h"
#include "xaml/dependency_property.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/flyouts.h"
#include "xaml/framework_element.h"
#include "xaml/info_badge.h"
#include "xaml/info_bar.h"
#include "xaml/input.h"
#include "xaml/items_source.h"
#include "xaml/layout.h"
#include "xaml/list_view.h"
#include "xaml/metadata_lookup.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/presenter.h"
#include "xaml/progress_bar.h"
#include "xaml/selectors.h"
#include "xaml/shapes.h"
#include "xaml/style.h"
#include "xaml/text_controls.h"
#include "xaml/tree_view_node.h"
#include "xaml/ui_element.h"
#include "xaml/window.h"
