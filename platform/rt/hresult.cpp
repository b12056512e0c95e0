/*
 * Converts between exceptions and result codes and keeps each thread's last error. Constructing an
 * hresult_error records its code and message in a thread-local slot through originate_error.
 * to_hresult, run inside a catch block, maps the exception in flight to a code, and records the
 * text of standard exceptions other than bad_alloc. get_error_info reads the slot and
 * take_error_info empties it.
 */
#include "rt/hresult.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace rt {

namespace {

// One slot per thread; each new failing error overwrites the one before it.
thread_local std::optional<error_info> t_errorInfo;

// Records an exception's text as the thread's error message; the text is
// taken byte by byte (the standard library's texts are ASCII). Never throws.
HRESULT record(HRESULT code, const char* text) noexcept {
    // Building the wide copy may throw bad_alloc; swallowing it lets the caller still get its
    // code.
    try {
        std::u16string wide;
        for (const char* p = text ? text : ""; *p; ++p)
            wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
        originate_error(code, hstring(wide));
    } catch (...) {
    }
    return code;
}

} // namespace

hstring message_of(HRESULT code) {
    switch (code) {
    case E_NOTIMPL:
        return u"Not implemented";
    case E_NOINTERFACE:
        return u"No such interface supported";
    case E_POINTER:
        return u"Invalid pointer";
    case E_FAIL:
        return u"Unspecified error";
    case E_BOUNDS:
        return u"The operation attempted to access data outside the valid range";
    case E_ILLEGAL_METHOD_CALL:
        return u"A method was called at an unexpected time";
    case E_ACCESSDENIED:
        return u"Access is denied";
    case E_OUTOFMEMORY:
        return u"Not enough memory resources are available to complete this operation";
    case E_INVALIDARG:
        return u"The parameter is incorrect";
    case CLASS_E_CLASSNOTAVAILABLE:
        return u"ClassFactory cannot supply requested class";
    case RPC_E_DISCONNECTED:
        return u"The object invoked has disconnected from its clients";
    default:
        // Unknown codes get an empty message, so what() then shows only the hex code.
        return {};
    }
}

hresult_error::hresult_error(HRESULT code) : hresult_error(code, message_of(code)) {}

hresult_error::hresult_error(HRESULT code, hstring message)
    : code_(code), message_(std::move(message)) {
    char hex[16];
    // E_INVALIDARG gives "0x80070057"; 16 bytes hold its 10 characters and the NUL.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code_));
    what_ = hex;
    if (!message_.empty())
        what_ += ": " + to_utf8(message_);
    originate_error(code_, message_);
}

const char* hresult_error::what() const noexcept {
    return what_.c_str();
}

void check_hresult(HRESULT code) {
    if (FAILED(code))
        throw hresult_error(code);
}

void throw_hresult(HRESULT code) {
    throw hresult_error(code);
}

void throw_hresult(HRESULT code, hstring message) {
    throw hresult_error(code, std::move(message));
}

HRESULT to_hresult() noexcept {
    try {
        // Rethrows the exception in flight so the handlers below can sort it. The first matching
        // handler wins, so hresult_error and the two logic errors must come before std::exception,
        // from which they derive.
        throw;
    } catch (const hresult_error& e) {
        return e.code();
    } catch (const std::bad_alloc&) {
        // Not recorded, since recording would allocate while memory is short.
        return E_OUTOFMEMORY;
    } catch (const std::out_of_range& e) {
        return record(E_BOUNDS, e.what());
    } catch (const std::invalid_argument& e) {
        return record(E_INVALIDARG, e.what());
    } catch (const std::exception& e) {
        return record(E_FAIL, e.what());
    } catch (...) {
        return E_FAIL;
    }
}

bool originate_error(HRESULT code, const hstring& message) noexcept {
    if (SUCCEEDED(code))
        return false;
    t_errorInfo = error_info{code, message};
    return true;
}

std::optional<error_info> get_error_info() {
    return t_errorInfo;
}

std::optional<error_info> take_error_info() {
    // Moving out leaves t_errorInfo still engaged, so the reset is what leaves no information
    // behind.
    std::optional<error_info> info = std::move(t_errorInfo);
    t_errorInfo.reset();
    return info;
}

void clear_error_info() noexcept {
    t_errorInfo.reset();
}

} // namespace rt
