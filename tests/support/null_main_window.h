// The base of a test's main window: a real xaml window (its dispatcher queue belongs to the
// thread that made it) with nothing behind IMainWindow: no lists, filters, settings or
// splitter; every member answers the empty value and every notice is ignored. The test's
// window (D) derives from it, names its runtime class and overrides what it watches.
#pragma once

#include "core/main_window_interface.h"
#include "xaml/window.h"

namespace testsupport {

template <typename D> class NullMainWindowT : public rt::composes<D, xaml::Window, IMainWindow> {
  public:
    void Refresh() override {}
    void UpdateProgress(const StatusChanges*) override {}
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentItem>>> Children() override {
        return nullptr;
    }
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>> Files() override {
        return nullptr;
    }
    rt::com_ptr<rt::IObservableVector<rt::com_ptr<ITorrentFileItem>>> Torrents() override {
        return nullptr;
    }
    bool upch() override { return false; }
    void upch(bool) override {}
    void OnTorrentFilterChanged(const rt::com_ptr<rt::IInspectable>&,
                                const rt::com_ptr<xaml::TextChangedEventArgs>&) override {}
    void OnFileFilterChanged(const rt::com_ptr<rt::IInspectable>&,
                             const rt::com_ptr<xaml::TextChangedEventArgs>&) override {}
    bool IsPackaged() override { return false; }
    bool IsUnPackaged() override { return true; }
    std::int32_t WhatLanguage() override { return 0; }
    void WhatLanguage(std::int32_t) override {}
    double V1() override { return 0; }
    void V1(double) override {}
    rt::GridLength VV1() override { return {1, rt::GridUnitType::Star}; }
};

} // namespace testsupport
