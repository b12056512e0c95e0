// The one way from a Qt event or signal into the element model. Qt cannot carry an exception
// back through its event loop (one that reaches it ends the program), so whatever a call into
// the model throws is caught here, traced on the debug output and dropped: the user's action
// then does nothing more, and the window goes on.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace qt {

// Writes "Harrowmere presenter dropped an error of <where>: <why>" as one debug line.
void TraceDroppedModelError(std::string_view where, std::string_view why) noexcept;

// Runs `call` (a call into the element model made for a Qt event or signal) and gives its
// answer, which Qt needs (an event filter's "handled"); an exception it throws is traced and
// dropped, and the answer is then `failed`. `where` names the event for the trace.
template <typename Value, typename Call>
Value CallModel(std::string_view where, Value failed, Call&& call) noexcept {
    try {
        return std::forward<Call>(call)();
    } catch (const std::exception& error) {
        TraceDroppedModelError(where, error.what());
    } catch (...) {
        TraceDroppedModelError(where, "an exception of an unknown kind");
    }
    return failed;
}

// The same for a call without an answer.
template <typename Call> void CallModel(std::string_view where, Call&& call) noexcept {
    CallModel(where, false, [&call] {
        std::forward<Call>(call)();
        return true;
    });
}

} // namespace qt
