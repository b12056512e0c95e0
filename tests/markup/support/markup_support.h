// Shared parts of the markup glue's tests: an application (TestApp) and a window (TestWindow)
// built on the glue's bases, a plain IMainWindow (StubMainWindow) for the member table, an
// object that logs its own end (Witness), a fixture with a type-information provider of its
// own (ProviderTest), and one that serves the program's own markup folder as the application's
// package with a private desktop for windows (MarkupGlueTest).
#pragma once

#include "markup/app_t.h"
#include "markup/main_window_t.h"
#include "markup/type_info_provider.h"

#include "shell/main_window_lists.h"

#include "support/desktop_folders.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace markuptest {

using Object = rt::com_ptr<rt::IInspectable>;
using TypeRef = rt::com_ptr<xaml::IXamlType>;
using MemberRef = rt::com_ptr<xaml::IXamlMember>;
using Log = std::shared_ptr<std::vector<std::string>>;
using testsupport::Narrow;
using testsupport::Wide;

// Adds its name to the log when it ends.
struct IWitness : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("HarrowmereTests.IWitness");
};
class Witness final : public rt::implements<Witness, IWitness> {
  public:
    Witness(Log log, std::string name) : log_(std::move(log)), name_(std::move(name)) {}
    ~Witness() override { log_->push_back(name_); }

  private:
    Log log_;
    std::string name_;
};

class TestApp final : public markup::AppT<TestApp> {
  public:
    TestApp() = default;
    void OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>&) override {}
};

// IMainWindow with plain fields, for the member table's window rows.
class StubMainWindow final : public rt::implements<StubMainWindow, IMainWindow> {
  public:
    void Refresh() override {}
    void UpdateProgress(const StatusChanges*) override {}
    TorrentList Children() override { return children; }
    FileList Files() override { return files; }
    FileList Torrents() override { return torrents; }
    bool upch() override { return upnp; }
    void upch(bool value) override { upnp = value; }
    void OnTorrentFilterChanged(const Object&,
                                const rt::com_ptr<xaml::TextChangedEventArgs>&) override {}
    void OnFileFilterChanged(const Object&,
                             const rt::com_ptr<xaml::TextChangedEventArgs>&) override {}
    bool IsPackaged() override { return false; }
    bool IsUnPackaged() override { return true; }
    std::int32_t WhatLanguage() override { return language; }
    void WhatLanguage(std::int32_t index) override { language = index; }
    double V1() override { return offset; }
    void V1(double value) override { offset = value; }
    rt::GridLength VV1() override { return {offset + 100.0, rt::GridUnitType::Pixel}; }

    TorrentList children = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentItem>>();
    FileList files = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    FileList torrents = rt::single_threaded_observable_vector<rt::com_ptr<ITorrentFileItem>>();
    bool upnp = true;
    std::int32_t language = 3;
    double offset = 0.0;
};

// A window on the glue's base that logs every connection call, as the program's window will
// be built on it.
class TestWindow final : public markup::MainWindowT<TestWindow> {
  public:
    // Loads "ms-appx:///MainWindow.xaml" unless told not to.
    explicit TestWindow(bool load = true, Log log = std::make_shared<std::vector<std::string>>());

    // IMainWindow: the stand-in's.
    void Refresh() override {}
    void UpdateProgress(const StatusChanges*) override {}
    TorrentList Children() override { return stub_->Children(); }
    FileList Files() override { return stub_->Files(); }
    FileList Torrents() override { return stub_->Torrents(); }
    bool upch() override { return stub_->upch(); }
    void upch(bool value) override {
        writes.push_back("upch " + std::to_string(value));
        stub_->upch(value);
    }
    void OnTorrentFilterChanged(const Object& sender,
                                const rt::com_ptr<xaml::TextChangedEventArgs>&) override {
        handled.push_back("OnTorrentFilterChanged " + Narrow(sender.as<xaml::TextBox>()->Text()));
    }
    void OnFileFilterChanged(const Object& sender,
                             const rt::com_ptr<xaml::TextChangedEventArgs>&) override {
        handled.push_back("OnFileFilterChanged " + Narrow(sender.as<xaml::TextBox>()->Text()));
    }
    bool IsPackaged() override { return false; }
    bool IsUnPackaged() override { return true; }
    std::int32_t WhatLanguage() override { return stub_->WhatLanguage(); }
    void WhatLanguage(std::int32_t index) override {
        writes.push_back("WhatLanguage " + std::to_string(index));
        stub_->WhatLanguage(index);
    }
    double V1() override { return stub_->V1(); }
    void V1(double value) override {
        writes.push_back("V1 " + std::to_string(static_cast<int>(value)));
        stub_->V1(value);
    }
    rt::GridLength VV1() override { return stub_->VV1(); }

    // The stand-in behind IMainWindow, and the window's PropertyChanged with a name.
    StubMainWindow& Stub() { return *stub_; }
    void Raise(std::u16string_view name) {
        rt::raise_property_changed(propertyChanged_, get_strong().as<rt::IInspectable>(),
                                   rt::hstring(name));
    }
    // What the bindings wrote back into the window, in order.
    std::vector<std::string> writes;

    rt::event_token PropertyChanged(const rt::PropertyChangedEventHandler& handler) override {
        return propertyChanged_.add(handler);
    }
    void PropertyChanged(rt::event_token token) noexcept override {
        propertyChanged_.remove(token);
    }

    // Logs "Connect <id>" / "GetBindingConnector <id>" (and keeps the element of each id but
    // the window's own in `elements`), then the base's.
    void Connect(std::int32_t id, const Object& target) override;
    rt::com_ptr<xaml::IComponentConnector> GetBindingConnector(std::int32_t id,
                                                               const Object& target) override;

    // The handlers log their name (and their fixed number, where they take one) in `handled`.
#define HARROWMERE_LOGGED_HANDLER(name)                                                            \
    void name() override {                                                                         \
        handled.push_back(#name);                                                                  \
    }
    HARROWMERE_LOGGED_HANDLER(OnPauseSelectedClick)
    HARROWMERE_LOGGED_HANDLER(OnResumeSelectedClick)
    HARROWMERE_LOGGED_HANDLER(OnViewSelectedClick)
    HARROWMERE_LOGGED_HANDLER(OnDeleteSelectedClick)
    HARROWMERE_LOGGED_HANDLER(OnSelectCompletedClick)
    HARROWMERE_LOGGED_HANDLER(OnSelectAllClick)
    HARROWMERE_LOGGED_HANDLER(OnSelectNoneClick)
    HARROWMERE_LOGGED_HANDLER(OnSelectAllFilesClick)
    HARROWMERE_LOGGED_HANDLER(OnSelectNoFilesClick)
    HARROWMERE_LOGGED_HANDLER(OnMagnetClick)
    HARROWMERE_LOGGED_HANDLER(OnTcpPortClick)
    HARROWMERE_LOGGED_HANDLER(OnAboutClick)
    HARROWMERE_LOGGED_HANDLER(HideToTray)
    HARROWMERE_LOGGED_HANDLER(OnDialogPrimaryButtonClick)
    HARROWMERE_LOGGED_HANDLER(OnOpenClick)
    HARROWMERE_LOGGED_HANDLER(OnTorrentDirectoryClick)
    HARROWMERE_LOGGED_HANDLER(ShowSettingsPage)
    HARROWMERE_LOGGED_HANDLER(OnClosed)
    HARROWMERE_LOGGED_HANDLER(OnRegisterTorrentClick)
    HARROWMERE_LOGGED_HANDLER(OnRegisterMagnetClick)
    HARROWMERE_LOGGED_HANDLER(OnUnregisterTorrentClick)
    HARROWMERE_LOGGED_HANDLER(OnUnregisterMagnetClick)
#undef HARROWMERE_LOGGED_HANDLER
    void OnTorrentItemClick(const Object&, const rt::com_ptr<xaml::ItemClickEventArgs>&) override {
        handled.push_back("OnTorrentItemClick");
    }
    void OnFolderItemClick(const Object&, const rt::com_ptr<xaml::ItemClickEventArgs>&) override {
        handled.push_back("OnFolderItemClick");
    }
    void OnFileItemClick(const Object&, const rt::com_ptr<xaml::ItemClickEventArgs>&) override {
        handled.push_back("OnFileItemClick");
    }
    void SetFilePriority(std::int32_t mode) override {
        handled.push_back("SetFilePriority " + std::to_string(mode));
    }
    void
    OnNavigationItemInvoked(const rt::com_ptr<xaml::NavigationViewItemInvokedEventArgs>&) override {
        handled.push_back("OnNavigationItemInvoked");
    }
    void OnStyleTapped(const Object&, const rt::com_ptr<xaml::TappedRoutedEventArgs>&) override {
        handled.push_back("OnStyleTapped");
    }
    void OnThemeClick(std::int32_t theme) override {
        handled.push_back("OnThemeClick " + std::to_string(theme));
    }

    std::vector<std::string> handled;

    Log log;
    std::map<std::int32_t, Object> elements;
    // A field of the window's own.
    Object ownField;

  private:
    rt::com_ptr<StubMainWindow> stub_ = rt::make_self<StubMainWindow>();
    rt::event<rt::PropertyChangedEventHandler> propertyChanged_;
};

// The result code of what an action throws, S_OK when it throws nothing.
rt::HRESULT CodeOf(const std::function<void()>& action);

// A type-information provider of its own, with its types and members by name.
class ProviderTest : public ::testing::Test {
  protected:
    // The type of that name (a failure of the test when there is none).
    TypeRef Type(std::u16string_view name);
    // The member of that long name (a failure of the test when there is none).
    MemberRef Member(std::u16string_view longName);

    std::shared_ptr<markup::XamlTypeInfoProvider> provider = markup::XamlTypeInfoProvider::Create();
};

// Serves the program's own markup folder (or another, such as the fixtures folder with the
// tests' small App.xaml) as "ms-appx:///", with the markup loader installed and a private
// desktop for windows.
class MarkupGlueTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    testsupport::PrivateDesktopFolders desktop_;
};

} // namespace markuptest
