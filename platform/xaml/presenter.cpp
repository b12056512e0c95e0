/*
 * Keeps one installed presenter behind a mutex, so installing and reading it never race, and each
 * reader gets its own shared reference.
 */
#include "xaml/presenter.h"

#include <mutex>

namespace xaml {

namespace {
std::mutex g_presenterMutex;
std::shared_ptr<Presenter> g_presenter;
} // namespace

std::shared_ptr<Presenter> SetPresenter(std::shared_ptr<Presenter> presenter) {
    std::lock_guard lock(g_presenterMutex);
    return std::exchange(g_presenter, std::move(presenter));
}

std::shared_ptr<Presenter> CurrentPresenter() {
    std::lock_guard lock(g_presenterMutex);
    return g_presenter;
}

} // namespace xaml
