// Events: a list of delegates, each registered under a token. The list is
// copy-on-write, so raising works on a snapshot and handlers may add or remove
// handlers (their own included) while being called.
#pragma once

#include "rt/delegate.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace rt {

// A registration; zero means none.
struct event_token {
    std::int64_t value = 0;
    explicit operator bool() const noexcept { return value != 0; }
    friend bool operator==(const event_token&, const event_token&) = default;
};

namespace detail {
event_token next_event_token() noexcept;
// Whether a handler's result says that its target has gone away (it is then
// removed from the event).
constexpr bool is_disconnected(HRESULT code) {
    return code == RPC_E_DISCONNECTED || code == RPC_S_SERVER_UNAVAILABLE ||
           code == hr(0x89020001) /* script context gone */;
}
} // namespace detail

template <typename Delegate> class event {
  public:
    event() = default;
    event(const event&) = delete;
    event& operator=(const event&) = delete;

    // Adds a handler; throws hresult_error(E_INVALIDARG) for a null one.
    event_token add(const Delegate& handler) {
        if (!handler)
            throw_hresult(E_INVALIDARG);
        const event_token token = detail::next_event_token();
        std::lock_guard lock(mutex_);
        auto next = handlers_ ? std::make_shared<list>(*handlers_) : std::make_shared<list>();
        next->emplace_back(token, handler);
        handlers_ = std::move(next);
        return token;
    }

    // Removes the handler of `token`; an unknown or zero token does nothing.
    void remove(event_token token) noexcept {
        std::lock_guard lock(mutex_);
        if (!handlers_)
            return;
        try {
            auto next = std::make_shared<list>();
            next->reserve(handlers_->size());
            for (const auto& entry : *handlers_)
                if (entry.first != token)
                    next->push_back(entry);
            if (next->size() != handlers_->size())
                handlers_ = next->empty() ? nullptr : std::move(next);
        } catch (...) {
            // Out of memory while copying: the handler stays registered.
        }
    }

    void clear() noexcept {
        std::lock_guard lock(mutex_);
        handlers_ = nullptr;
    }

    bool empty() const noexcept {
        std::lock_guard lock(mutex_);
        return !handlers_ || handlers_->empty();
    }

    std::size_t size() const noexcept {
        std::lock_guard lock(mutex_);
        return handlers_ ? handlers_->size() : 0;
    }

    // Calls every handler registered when the call starts, in order of
    // registration. A handler reporting that its target is disconnected is
    // removed; every handler is called whatever the others report, and the
    // first other failure is then thrown as hresult_error.
    template <typename... A> void operator()(const A&... args) {
        std::shared_ptr<const list> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        if (!snapshot)
            return;
        HRESULT firstFailure = S_OK;
        for (const auto& [token, handler] : *snapshot) {
            const HRESULT result = handler.invoke(args...);
            if (detail::is_disconnected(result))
                remove(token);
            else if (FAILED(result) && SUCCEEDED(firstFailure))
                firstFailure = result;
        }
        check_hresult(firstFailure);
    }

  private:
    using list = std::vector<std::pair<event_token, Delegate>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const list> handlers_;
};

} // namespace rt
