// Result codes, the error exception of the object model, the mapping of any
// exception to its result code at an interface boundary, and the thread's
// error information.
//
//   try { ... } catch (...) { return rt::to_hresult(); }   // at a boundary
//   rt::check_hresult(hr);                                  // failure -> throw
//   throw rt::hresult_error(rt::E_INVALIDARG, u"No such thing.");
#pragma once

#include "rt/hstring.h"
#include "win32/types.h"

#include <exception>
#include <optional>

namespace rt {

using win32::HRESULT;

constexpr HRESULT hr(std::uint32_t code) {
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hr(0x80004001);
constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
constexpr HRESULT E_POINTER = hr(0x80004003);
constexpr HRESULT E_ABORT = hr(0x80004004);
constexpr HRESULT E_FAIL = hr(0x80004005);
constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFF);
constexpr HRESULT E_ILLEGAL_METHOD_CALL = hr(0x8000000E);
constexpr HRESULT E_BOUNDS = hr(0x8000000B);
constexpr HRESULT E_CHANGED_STATE = hr(0x8000000C);
constexpr HRESULT E_ACCESSDENIED = hr(0x80070005);
constexpr HRESULT E_HANDLE = hr(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
constexpr HRESULT E_INVALIDARG = hr(0x80070057);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
constexpr HRESULT RPC_E_DISCONNECTED = hr(0x80010108);
constexpr HRESULT RPC_E_WRONG_THREAD = hr(0x8001010E);
constexpr HRESULT RPC_S_SERVER_UNAVAILABLE = hr(0x800706BA);
constexpr HRESULT TYPE_E_TYPEMISMATCH = hr(0x80028CA0);

constexpr bool SUCCEEDED(HRESULT code) {
    return code >= 0;
}
constexpr bool FAILED(HRESULT code) {
    return code < 0;
}

// A short system text for a known code ("No such interface supported", ...);
// empty for others.
hstring message_of(HRESULT code);

// The error exception: a result code and a message. Constructing one records
// it as the thread's error information (see originate_error).
class hresult_error : public std::exception {
  public:
    hresult_error() noexcept : code_(E_FAIL) {}
    explicit hresult_error(HRESULT code);
    hresult_error(HRESULT code, hstring message);

    HRESULT code() const noexcept { return code_; }
    const hstring& message() const noexcept { return message_; }
    const char* what() const noexcept override;

  private:
    HRESULT code_;
    hstring message_;
    std::string what_;
};

// An error of one fixed code, with that code's system text unless given a
// message; the common ones by name.
template <HRESULT Code> struct hresult_error_of : hresult_error {
    explicit hresult_error_of(hstring message = message_of(Code))
        : hresult_error(Code, std::move(message)) {}
};
using hresult_not_implemented = hresult_error_of<E_NOTIMPL>;
using hresult_no_interface = hresult_error_of<E_NOINTERFACE>;
using hresult_invalid_argument = hresult_error_of<E_INVALIDARG>;
using hresult_out_of_bounds = hresult_error_of<E_BOUNDS>;
using hresult_access_denied = hresult_error_of<E_ACCESSDENIED>;
using hresult_illegal_method_call = hresult_error_of<E_ILLEGAL_METHOD_CALL>;

// Throws hresult_error(code) for a failing code; does nothing for success.
void check_hresult(HRESULT code);
[[noreturn]] void throw_hresult(HRESULT code);
[[noreturn]] void throw_hresult(HRESULT code, hstring message);

// Called inside a catch block: the result code of the exception in flight.
// hresult_error keeps its code; std::bad_alloc -> E_OUTOFMEMORY;
// std::out_of_range -> E_BOUNDS; std::invalid_argument -> E_INVALIDARG; any
// other std::exception -> E_FAIL with its text as the thread's error message;
// anything else -> E_FAIL.
HRESULT to_hresult() noexcept;

// Runs f and returns S_OK, or the result code of what it threw.
template <typename F> HRESULT invoke_to_hresult(F&& f) noexcept {
    try {
        f();
        return S_OK;
    } catch (...) {
        return to_hresult();
    }
}

// The thread's error information: the last error originated on this thread.
struct error_info {
    HRESULT code = S_OK;
    hstring message;
};

// Records an error with its message as the thread's error information.
// Returns true for a failing code (the information was recorded).
bool originate_error(HRESULT code, const hstring& message) noexcept;
// The thread's error information, if any (it stays set).
std::optional<error_info> get_error_info();
// Takes the thread's error information, leaving none.
std::optional<error_info> take_error_info();
void clear_error_info() noexcept;

} // namespace rt
