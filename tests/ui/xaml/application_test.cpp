// The application's start and launch, the markup-loader hook, notifications and
// the presenter hook.
#include "xaml/xaml.h"

#include "support/desktop_folders.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// A test-only interface identified by a GUID derived from its name; the protected destructor stops
// deletion through an interface pointer.
struct ITestApp : rt::IInspectable {
    static constexpr rt::guid iid = rt::guid_from_name("Test.ITestApp");

  protected:
    ~ITestApp() = default;
};

// An application subclass that overrides the launch callback and also exposes the test interface,
// so the current application can be recognised as a TestApp.
class TestApp final : public rt::composes<TestApp, xaml::Application, ITestApp,
                                          rt::overrides<xaml::IApplicationOverrides>> {
  public:
    // A function-local static log shared by every TestApp and by the test, so the order of
    // construction, callback and launch can be checked after Start returns.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    TestApp() {
        Log().push_back("constructed");
        RequestedTheme(xaml::ApplicationTheme::Dark);
    }
    void OnLaunched(const rt::com_ptr<xaml::LaunchActivatedEventArgs>& args) override {
        // The arguments are appended directly to "launched", and the test expects just "launched",
        // so this launch carries empty arguments.
        Log().push_back("launched" + rt::to_utf8(args->Arguments()));
        // Exit ends the loop that Start runs; without it, Start would not return.
        Exit();
    }
};

TEST(Application, StartMakesTheApplicationLaunchesItAndRunsTheLoopUntilExit) {
    testsupport::PrivateDesktopFolders runtimeFolder;
    TestApp::Log().clear();
    // Start calls the callback, which constructs the application, then launches it and runs the
    // loop until Exit. The expected log therefore reads constructed, callback done, launched.
    xaml::Application::Start(rt::ApplicationInitializationCallback(
        [](const rt::com_ptr<rt::IApplicationInitializationCallbackParams>&) {
            rt::make<TestApp>(); // the platform keeps it alive
            TestApp::Log().push_back("callback done");
        }));
    EXPECT_EQ(TestApp::Log(),
              (std::vector<std::string>{"constructed", "callback done", "launched"}));
    auto current = xaml::Application::Current();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current.try_as<TestApp>());
    EXPECT_EQ(current->RequestedTheme(), xaml::ApplicationTheme::Dark);
    // Elements without a theme of their own follow the application.
    EXPECT_EQ(rt::make_self<xaml::Grid>()->ActualTheme(), xaml::ElementTheme::Dark);
}

TEST(Application, LoadComponentGoesThroughTheInstalledLoader) {
    auto component = rt::make_self<xaml::Grid>();
    auto uri = rt::make_self<xaml::Uri>(u"ms-appx:///MainWindow.xaml");
    EXPECT_EQ(uri->SchemeName(), u"ms-appx");
    EXPECT_EQ(uri->Path(), u"/MainWindow.xaml");
    // An empty string cannot form a Uri and throws.
    EXPECT_THROW(rt::make_self<xaml::Uri>(u""), rt::hresult_error);

    // With no loader installed, LoadComponent throws instead of doing nothing.
    xaml::SetComponentLoader(nullptr);
    EXPECT_THROW(xaml::Application::LoadComponent(component->AsInspectable(), uri),
                 rt::hresult_error);

    std::vector<std::string> loads;
    xaml::SetComponentLoader([&](const rt::com_ptr<rt::IInspectable>& target,
                                 const rt::com_ptr<xaml::Uri>& at,
                                 xaml::ComponentResourceLocation location) {
        EXPECT_TRUE(rt::same_object(target, component));
        // The location is recorded as its integer value; the expected "0" is the value passed for
        // a plain load.
        loads.push_back(rt::to_utf8(at->RawUri()) + " " +
                        std::to_string(static_cast<int>(location)));
    });
    xaml::Application::LoadComponent(component->AsInspectable(), uri);
    EXPECT_EQ(loads, (std::vector<std::string>{"ms-appx:///MainWindow.xaml 0"}));
    xaml::SetComponentLoader(nullptr);
}

class RecordingBackend final : public xaml::AppNotificationBackend {
  public:
    // Only the shown texts and the registration count are guarded by the mutex, because Show is
    // called from several threads at once.
    bool supported = true;
    std::mutex mutex;
    std::vector<std::vector<rt::hstring>> shown;
    int registrations = 0;
    bool IsSupported() override { return supported; }
    void Register() override {
        std::lock_guard lock(mutex);
        ++registrations;
    }
    void Show(const xaml::AppNotification& notification) override {
        std::lock_guard lock(mutex);
        shown.push_back(notification.Texts());
    }
};

TEST(AppNotifications, BuiltNotificationsReachTheBackendFromAnyThread) {
    // Checked before any backend is installed, the manager reports that notifications are not
    // supported.
    EXPECT_FALSE(xaml::AppNotificationManager::IsSupported()) << "no backend: not supported";
    auto backend = std::make_shared<RecordingBackend>();
    xaml::SetAppNotificationBackend(backend);
    EXPECT_TRUE(xaml::AppNotificationManager::IsSupported());
    auto manager = xaml::AppNotificationManager::Default();
    // Default returns the same manager on every call, including from the worker threads below.
    EXPECT_EQ(manager, xaml::AppNotificationManager::Default());
    manager->Register();
    EXPECT_TRUE(manager->IsRegistered());

    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            auto builder = rt::make_self<xaml::AppNotificationBuilder>();
            builder->AddText(u"Torrent finished")->AddText(rt::hstring(i % 2 ? u"a & b" : u"<c>"));
            xaml::AppNotificationManager::Default()->Show(builder->BuildNotification());
        });
    for (auto& thread : threads)
        thread.join();
    // All four notifications reach the backend. Every one starts with the same text, so the first
    // one checked does not depend on which thread ran first.
    EXPECT_EQ(backend->shown.size(), 4u);
    EXPECT_EQ(backend->shown[0][0], u"Torrent finished");

    auto notification = rt::make_self<xaml::AppNotificationBuilder>()
                            ->AddText(u"a & b")
                            ->AddText(u"<c>")
                            ->BuildNotification();
    // Texts are placed in text elements of the toast payload with &, < and > escaped.
    EXPECT_EQ(notification->Payload(),
              u"<toast><visual><binding template=\"ToastGeneric\"><text>a &amp; b</text>"
              u"<text>&lt;c&gt;</text></binding></visual></toast>");

    backend->supported = false;
    // With the backend reporting unsupported, Show does not pass the notification to it.
    manager->Show(notification);
    EXPECT_EQ(backend->shown.size(), 4u) << "nothing is shown while unsupported";
    manager->Unregister();
    EXPECT_FALSE(manager->IsRegistered());
    xaml::SetAppNotificationBackend(nullptr);
}

// Records each presenter callback as a short string, so the order in which the model calls them
// can be compared as a whole.
class RecordingPresenter final : public xaml::Presenter {
  public:
    std::vector<std::string> events;
    void OnWindowActivated(xaml::Window&) override { events.push_back("activated"); }
    void OnWindowContentChanged(xaml::Window&) override { events.push_back("content"); }
    void OnWindowClosed(xaml::Window&) override { events.push_back("closed"); }
    void OnTreeChanged(xaml::DependencyObject&) override { events.push_back("tree"); }
    void OnPropertyChanged(xaml::DependencyObject&,
                           const xaml::DependencyProperty& property) override {
        events.push_back("property " + rt::to_utf8(property.Name()));
    }
    void OnDialogShown(xaml::ContentDialog&) override { events.push_back("dialog shown"); }
    void OnDialogHidden(xaml::ContentDialog&) override { events.push_back("dialog hidden"); }
    void OnFlyoutShown(xaml::FlyoutBase&, xaml::FrameworkElement* target) override {
        // A flyout shown at an element passes that element as its target; "flyout" alone would
        // mean one shown without a target.
        events.push_back(target ? "flyout at element" : "flyout");
    }
};

TEST(Presenter, HearsWhatChangesInTheModel) {
    testsupport::PrivateDesktopFolders runtimeFolder;
    auto presenter = std::make_shared<RecordingPresenter>();
    // The presenter is installed before any element is made, so every change below is heard.
    xaml::SetPresenter(presenter);
    auto window = rt::make_self<xaml::Window>();
    auto panel = rt::make_self<xaml::StackPanel>();
    window->Content(panel);
    window->Activate();
    auto text = rt::make_self<xaml::TextBlock>();
    panel->Children()->Append(text);
    text->Text(u"hello");
    auto dialog = rt::make_self<xaml::ContentDialog>();
    dialog->ShowAsync();
    dialog->Hide();
    auto flyout = rt::make_self<xaml::MenuFlyout>();
    flyout->ShowAt(panel);
    flyout->Hide();
    window->Close();
    xaml::SetPresenter(nullptr);
    // Content comes before activation because the content was set first; appending a child gives
    // "tree" and setting its text gives "property Text". Hiding the flyout adds nothing, since the
    // recorder does not override that callback.
    EXPECT_EQ(
        presenter->events,
        (std::vector<std::string>{"content", "activated", "tree", "property Text", "dialog shown",
                                  "dialog hidden", "flyout at element", "closed"}));
}

} // namespace
