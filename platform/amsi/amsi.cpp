/*
 * Implements the scan interface without an engine. Contexts are distinct made-up addresses,
 * recorded in a set that a mutex guards. A scan first checks its arguments and its context. It
 * reports a detection only when the buffer is the test string followed by nothing but trailing
 * white space. A context must come from AmsiInitialize before it is used to scan, and once it is
 * closed, scans with it fail with E_INVALIDARG.
 */
#include "amsi/amsi.h"

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace amsi {

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

// The test file is at most this long: the test string and trailing white space.
constexpr std::size_t kTestFileMaximumLength = 128;

// Contexts handed out and not yet closed, by address.
std::mutex g_contextsMutex;
std::set<std::uintptr_t> g_contexts;
// Ids start at 0x1000 and step by 0x10, so a handed-out context is never null.
std::uintptr_t g_nextContext = 0x1000;

// The standard test string, assembled here so that no file of the program is
// itself the test file.
const std::string& TestString() {
    static const std::string text = std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-" +
                                    "STANDARD-ANTIVIRUS-TEST-" + "FILE!$H+H*";
    return text;
}

bool IsTrailingWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

bool IsTestFile(std::string_view content) {
    const std::string& test = TestString();
    // The length is checked first, so a 200-byte buffer fails even when it begins with the test
    // string. A buffer shorter than the test string gives a shorter substring, which simply
    // compares unequal.
    if (content.size() > kTestFileMaximumLength || content.substr(0, test.size()) != test)
        return false;
    for (char c : content.substr(test.size()))
        if (!IsTrailingWhiteSpace(c))
            return false;
    return true;
}

bool IsOpenContext(HAMSICONTEXT context) {
    std::lock_guard lock(g_contextsMutex);
    return g_contexts.count(reinterpret_cast<std::uintptr_t>(context)) != 0;
}

} // namespace

HRESULT AmsiInitialize(LPCWSTR appName, HAMSICONTEXT* amsiContext) {
    if (amsiContext == nullptr)
        return kInvalidArgument;
    *amsiContext = nullptr;
    if (appName == nullptr)
        return kInvalidArgument;
    std::lock_guard lock(g_contextsMutex);
    const std::uintptr_t id = g_nextContext;
    g_nextContext += 0x10;
    g_contexts.insert(id);
    *amsiContext = reinterpret_cast<HAMSICONTEXT>(id);
    return kOk;
}

void AmsiUninitialize(HAMSICONTEXT amsiContext) {
    std::lock_guard lock(g_contextsMutex);
    g_contexts.erase(reinterpret_cast<std::uintptr_t>(amsiContext));
}

HRESULT AmsiScanBuffer(HAMSICONTEXT amsiContext, PVOID buffer, ULONG length, LPCWSTR, HAMSISESSION,
                       AMSI_RESULT* result) {
    if (buffer == nullptr || result == nullptr || length == 0 || !IsOpenContext(amsiContext))
        return kInvalidArgument;
    const std::string_view content(static_cast<const char*>(buffer), length);
    *result = IsTestFile(content) ? AMSI_RESULT_DETECTED : AMSI_RESULT_NOT_DETECTED;
    return kOk;
}

} // namespace amsi
