// How a content dialog sits over its window, as the framework shows it: the dialog is at least
// 320 and at most 548 pixels wide (as wide as it may be when it holds a text field, which then
// stretches across it), and the window behind it is dimmed while it is open.
#pragma once

class QDialog;
class QWidget;

namespace qt {

inline constexpr int kDialogMinWidth = 320;
inline constexpr int kDialogMaxWidth = 548;

// Gives the dialog its width for what it holds now.
void FitDialogWidth(QDialog& dialog);

// Covers `window` with a translucent shade until the dialog closes or goes.
void DimWhileOpen(QWidget& window, QDialog& dialog);

// The shade over a window, while a dialog is open over it (else null).
QWidget* DimmerOf(const QWidget& window);

} // namespace qt
