// Joining arguments into a Windows command line and splitting it again.
// Internal to the layer: see GetCommandLineW and CommandLineToArgvW.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win32::detail {

// Joins arguments with blanks, quoting each one that needs it so that
// SplitCommandLine returns them unchanged. The first argument (the program) is
// only put in quotes; a double quote cannot be part of it.
std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments);

// Splits a non-empty command line by the Windows rules.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

} // namespace win32::detail
