/*
 * Issues event tokens from one atomic counter, starting at 1 because zero means no registration.
 */
#include "rt/event.h"

#include <atomic>

namespace rt {

event_token detail::next_event_token() noexcept {
    static std::atomic<std::int64_t> s_last{0};
    return event_token{s_last.fetch_add(1) + 1};
}

} // namespace rt
