// The malware-scan interface.
//
// No scanning engine is bundled: a scan recognises the standard anti-malware
// test file (the industry's harmless test string, alone or followed by white
// space, at most 128 bytes in all) and reports every other buffer as not
// detected. Programs can therefore check their scanning path end to end.
#pragma once

#include "win32/types.h"

namespace amsi {

using win32::HRESULT;
using win32::LPCWSTR;
using win32::PVOID;
using win32::ULONG;

struct HAMSICONTEXT__;
using HAMSICONTEXT = HAMSICONTEXT__*;
struct HAMSISESSION__;
using HAMSISESSION = HAMSISESSION__*;

enum AMSI_RESULT : win32::DWORD {
    AMSI_RESULT_CLEAN = 0,
    AMSI_RESULT_NOT_DETECTED = 1,
    AMSI_RESULT_BLOCKED_BY_ADMIN_START = 0x4000,
    AMSI_RESULT_BLOCKED_BY_ADMIN_END = 0x4FFF,
    AMSI_RESULT_DETECTED = 32768,
};

// Opens a scan context for the named application. S_OK (0) and a context, or
// E_INVALIDARG when the name or the output is null (the output is then null).
HRESULT AmsiInitialize(LPCWSTR appName, HAMSICONTEXT* amsiContext);
// Closes a context made by AmsiInitialize; a null or unknown one is ignored.
void AmsiUninitialize(HAMSICONTEXT amsiContext);

// Scans length bytes at buffer. contentName (may be null) names the content and
// session (may be null) is accepted for compatibility. S_OK and the verdict in
// result; E_INVALIDARG for an unknown context, a null buffer or result, or a
// length of 0.
HRESULT AmsiScanBuffer(HAMSICONTEXT amsiContext, PVOID buffer, ULONG length, LPCWSTR contentName,
                       HAMSISESSION amsiSession, AMSI_RESULT* result);

// Whether a verdict says the content is malware (the threshold callers apply).
inline bool AmsiResultIsMalware(AMSI_RESULT result) {
    return result >= AMSI_RESULT_DETECTED;
}

} // namespace amsi
