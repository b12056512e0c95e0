// Light and dark palettes for the elements' requested themes, and the theme
// that "Default" stands for: the desktop's colour-scheme preference.
#pragma once

#include "xaml/framework_element.h"

#include <QPalette>

namespace qt {

QPalette LightPalette();
QPalette DarkPalette();
QPalette PaletteFor(bool dark);

// The desktop's preference as last read (dark when it says so; light when it
// says nothing). RefreshDesktopTheme reads it again.
bool DesktopIsDark();
void RefreshDesktopTheme();
// Remembers the desktop's preference as the desktop announced it.
void SetDesktopTheme(bool dark);
// For tests: answer as if the desktop preferred this (nullopt: ask again).
void OverrideDesktopTheme(std::optional<bool> dark);

// Whether windows are dark: the application's requested theme when it set
// one (Light included), else the desktop's preference.
bool ApplicationIsDark();

// Whether an element theme is dark; Default follows ApplicationIsDark.
bool IsDark(xaml::ElementTheme theme);

} // namespace qt
