// Files: opening, kind, reading, size, read-only memory mappings, attributes and deletion.
//
// Paths are UTF-16 and name Linux paths ("/" separated). Share modes are
// accepted but not enforced: Linux has no mandatory file sharing.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

namespace win32 {

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// What GetFileType answers.
constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1; // a regular file
constexpr DWORD FILE_TYPE_CHAR = 2; // a character device
constexpr DWORD FILE_TYPE_PIPE = 3; // a FIFO or a socket

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD SEC_COMMIT = 0x08000000;
constexpr DWORD FILE_MAP_READ = 0x0004;

// Opens (or creates, by disposition) a file. Opening never waits: a FIFO or a
// device opens at once too, and GetFileType tells it from a regular file.
// INVALID_HANDLE_VALUE with GetLastError set on failure: ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (also for a folder),
// ERROR_FILE_EXISTS (CREATE_NEW).
HANDLE CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES attributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);

// The kind of an open file: FILE_TYPE_DISK for a regular file, FILE_TYPE_CHAR,
// FILE_TYPE_PIPE; FILE_TYPE_UNKNOWN for anything else, and with
// ERROR_INVALID_HANDLE for a handle that is not an open file.
DWORD GetFileType(HANDLE file);

// Reads up to `bytes` bytes from the current position of a file opened for
// reading into buffer; *read is how many (0 at the end of the file). Only
// synchronous reads: overlapped must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, DWORD* read, LPOVERLAPPED overlapped);

// The file's size in bytes.
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);

// A read-only mapping of a file opened for reading (protect PAGE_READONLY,
// optionally with SEC_COMMIT). Size 0 maps the whole file; a file of size 0
// cannot be mapped (null, ERROR_FILE_INVALID). Named mappings are not offered.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);

// Maps a view of the mapping for reading (FILE_MAP_READ). bytes 0 maps from the
// offset to the end; the offset must be a multiple of 65536. The view stays
// valid after the mapping and the file are closed, until UnmapViewOfFile.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for a file
// (plus FILE_ATTRIBUTE_READONLY when it cannot be written); links are
// followed. INVALID_FILE_ATTRIBUTES, which has every bit set, for a path that
// cannot be read, with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
DWORD GetFileAttributesW(LPCWSTR path);

// Deletes a file (not a folder: ERROR_ACCESS_DENIED).
BOOL DeleteFileW(LPCWSTR path);

} // namespace win32
