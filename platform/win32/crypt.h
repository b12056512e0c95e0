// Base64 text of binary data, as the Windows crypto string helpers write and
// read it.
//
// Both directions use the two-call protocol: pass a null buffer to learn the
// size, then a buffer of that size.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

namespace win32 {

constexpr DWORD CRYPT_STRING_BASE64 = 0x00000001;
// Modifiers of the encoder: line breaks as LF only, or no line breaks at all.
constexpr DWORD CRYPT_STRING_NOCR = 0x80000000u;
constexpr DWORD CRYPT_STRING_NOCRLF = 0x40000000u;

// Encodes size bytes as base64 in lines of 64 characters, each ended by CR LF
// (the last one too). With a null text, *length becomes the characters needed
// including the terminator. Otherwise *length is the buffer's size in
// characters on entry and the characters written, without the terminator, on
// return; FALSE with ERROR_MORE_DATA (234) when the buffer is too small. No data
// gives an empty text.
BOOL CryptBinaryToStringA(const BYTE* data, DWORD size, DWORD flags, LPSTR text, DWORD* length);
BOOL CryptBinaryToStringW(const BYTE* data, DWORD size, DWORD flags, LPWSTR text, DWORD* length);

// Decodes base64 text of length characters (0: up to the terminator). White
// space and line breaks anywhere are skipped; '=' padding may be left out.
// With a null data buffer, *size becomes the bytes needed; otherwise *size is
// the buffer's size on entry and the bytes written on return (FALSE with
// ERROR_MORE_DATA (234) when too small). Text that is not base64: FALSE with
// ERROR_INVALID_DATA. skipped and usedFlags, when given, receive 0 and
// CRYPT_STRING_BASE64.
BOOL CryptStringToBinaryA(LPCSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* usedFlags);
BOOL CryptStringToBinaryW(LPCWSTR text, DWORD length, DWORD flags, BYTE* data, DWORD* size,
                          DWORD* skipped, DWORD* usedFlags);

} // namespace win32
