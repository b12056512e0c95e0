// The markup loader: reads a markup file at run time and builds its element
// tree into a component the way the XAML runtime does, connecting every
// numbered element to the component (IComponentConnector) as it goes.
//
//   xaml::InstallMarkupLoader();   // once, before the first LoadComponent
//   xaml::Application::LoadComponent(window,
//   rt::make_self<xaml::Uri>(u"ms-appx:///MainWindow.xaml"));
//
// A missing or malformed file, an unknown type or member, a value that does
// not convert, or a failing call into a built object fails the load with an
// hresult_error whose message names the file, the line and the cause.
#pragma once

#include "xaml/application.h"

#include <filesystem>
#include <string>

namespace xaml {

// Makes the loader Application::LoadComponent's, registers the element
// model's types (activatable by class name, their properties by name) and the
// control library's metadata provider.
void InstallMarkupLoader();

// Loads "ms-appx:///X" into the component.
void LoadMarkup(const rt::com_ptr<rt::IInspectable>& component, const rt::com_ptr<Uri>& uri);
// Loads a markup file into the component.
void LoadMarkupFile(const rt::com_ptr<rt::IInspectable>& component,
                    const std::filesystem::path& file);
// Loads markup text into the component (`name` stands for the file in errors).
void LoadMarkupText(const rt::com_ptr<rt::IInspectable>& component, std::string text,
                    std::u16string name);

} // namespace xaml
