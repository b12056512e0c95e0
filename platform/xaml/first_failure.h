// Runs every step of a change to the element tree even when one of them fails
// (a Loaded, Unloaded or DataContextChanged handler that throws), then throws
// the first failure: the tree and those who watch it are never left half
// updated, and the failure still reaches the code that made the change.
#pragma once

#include <exception>

namespace xaml {

class FirstFailure {
  public:
    template <typename F> void Run(F&& step) noexcept {
        try {
            step();
        } catch (...) {
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
    void Rethrow() const {
        if (failure_)
            std::rethrow_exception(failure_);
    }

  private:
    std::exception_ptr failure_;
};

} // namespace xaml
