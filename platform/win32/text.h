// Text services: UTF-16 <-> UTF-8 conversion, wide string-to-int and the
// wide formatted print, with the semantics of the Windows calls of these names.
//
// Wide text is UTF-16 (char16_t). Narrow text is UTF-8; the ANSI code page is
// UTF-8 here, so CP_ACP converts like CP_UTF8.
#pragma once

#include "win32/types.h"

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Flags of the converters: fail on invalid input instead of writing U+FFFD.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// Converts UTF-16 to UTF-8. wideLength -1 means "up to and including the first
// NUL" (the count then includes the terminator); any other length converts
// exactly that many units, embedded NULs included. With multiByteBytes 0 only
// counts the bytes needed. Invalid UTF-16 (a lone surrogate) becomes U+FFFD
// unless WC_ERR_INVALID_CHARS is given. Returns the byte count, or 0 with
// GetLastError set (ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER,
// ERROR_NO_UNICODE_TRANSLATION). defaultChar/usedDefaultChar must be null for UTF-8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteBytes, LPCSTR defaultChar = nullptr,
                        BOOL* usedDefaultChar = nullptr);

// Converts UTF-8 to UTF-16, the same way round: each maximal ill-formed
// subsequence becomes one U+FFFD unless MB_ERR_INVALID_CHARS is given.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideChars);

// Whole-text conversions for the layer's own use (embedded NULs are kept).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Number of UTF-16 units before the terminator; 0 for a null pointer.
int lstrlenW(LPCWSTR text);

// Wide string to int: optional leading white space, an optional sign, decimal
// digits up to the first other character. No number gives 0; a number beyond
// the 32-bit range gives the nearest limit.
int _wtoi(LPCWSTR text);

// The wide formatted print over UTF-16. Conversions: %d %i %u %o %x %X with the
// length modifiers hh h l ll I64 I32 z j t; %f %F %e %E %g %G %a %A (L for long
// double); %c (a UTF-16 unit passed as int; %hc a narrow char); %s (a UTF-16
// string; %hs or %S a UTF-8 string); %p; %%. Flags - + space 0 #, width and
// precision (also as *). An unknown or incomplete conversion makes the format
// unprocessable. The argument list is read through a copy, so the caller may
// pass the same va_list to the counting and then to the writing call.
//
// Number of UTF-16 units the formatted text needs, without the terminator; -1
// when the format cannot be processed.
int _vscwprintf(LPCWSTR format, va_list args);
int _scwprintf(LPCWSTR format, ...);
// Writes the formatted text and its terminator into buffer (sizeInWords units).
// Returns the units written without the terminator; -1 (and an empty buffer)
// when the format cannot be processed or the text does not fit.
int vswprintf_s(LPWSTR buffer, std::size_t sizeInWords, LPCWSTR format, va_list args);
int swprintf_s(LPWSTR buffer, std::size_t sizeInWords, LPCWSTR format, ...);

} // namespace win32
