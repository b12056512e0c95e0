// The application object: the start of the UI thread's loop with the
// initialisation callback, the overridable launch, the application theme and
// resources, and the loading of a component's markup through the markup loader
// (which fills the SetComponentLoader hook).
#pragma once

#include "xaml/interface_macros.h"

#include "rt/rt.h"

#include "rt/boxing.h"

#include <functional>

namespace xaml {

class ResourceDictionary;

enum class ApplicationTheme : std::int32_t { Light = 0, Dark = 1 };
enum class ComponentResourceLocation : std::int32_t { Application = 0, Nested = 1 };

XAML_NAMED_INTERFACE(IUriRuntimeClass, "Windows.Foundation.IUriRuntimeClass")

// A resource location such as "ms-appx:///MainWindow.xaml".
class Uri final : public rt::implements<Uri, IUriRuntimeClass> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Windows.Foundation.Uri";
    // An empty text fails with E_INVALIDARG, as an unparsable address does.
    explicit Uri(rt::hstring text);
    rt::hstring RawUri() const { return text_; }
    rt::hstring AbsoluteUri() const { return text_; }
    // "ms-appx" of "ms-appx:///App.xaml".
    rt::hstring SchemeName() const;
    // "/App.xaml" of "ms-appx:///App.xaml".
    rt::hstring Path() const;

  private:
    rt::hstring text_;
};

XAML_NAMED_INTERFACE(ILaunchActivatedEventArgs, "Microsoft.UI.Xaml.ILaunchActivatedEventArgs")

class LaunchActivatedEventArgs final
    : public rt::implements<LaunchActivatedEventArgs, ILaunchActivatedEventArgs> {
  public:
    static constexpr std::u16string_view runtime_class_name =
        u"Microsoft.UI.Xaml.LaunchActivatedEventArgs";
    explicit LaunchActivatedEventArgs(rt::hstring arguments) : arguments_(std::move(arguments)) {}
    rt::hstring Arguments() const { return arguments_; }

  private:
    rt::hstring arguments_;
};

XAML_INTERFACE(IApplication, "70CA8D79-0C33-4C0F-A8FD-C6073829EE56",
               "Microsoft.UI.Xaml.IApplication")

struct IApplicationOverrides : rt::IInspectable {
    static constexpr rt::guid iid{"2C347023-5429-4AC8-BDAA-52459DD3B5DA"};
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.IApplicationOverrides";
    virtual void OnLaunched(const rt::com_ptr<LaunchActivatedEventArgs>& args) = 0;

  protected:
    ~IApplicationOverrides() = default;
};

class Application : public rt::implements<Application, IApplication, IApplicationOverrides> {
  public:
    static constexpr std::u16string_view runtime_class_name = u"Microsoft.UI.Xaml.Application";

    // Runs the application on the calling thread (the UI thread): calls the
    // callback (which makes the application object), then its OnLaunched from
    // the thread's queue, then the message loop until Exit. A failure of the
    // callback ends Start with that error.
    static void Start(const rt::ApplicationInitializationCallback& callback);
    // The application object made last, or null.
    static rt::com_ptr<Application> Current();
    // Loads the markup at `uri` into `component` through the markup loader.
    static void
    LoadComponent(const rt::com_ptr<rt::IInspectable>& component, const rt::com_ptr<Uri>& uri,
                  ComponentResourceLocation location = ComponentResourceLocation::Application);

    // Becomes the current application; the platform keeps it alive from here.
    Application();
    ~Application() override;

    // Light until set; HasRequestedTheme tells an explicit Light from "never
    // set" (in which case windows follow the desktop's preference).
    ApplicationTheme RequestedTheme() const { return theme_; }
    void RequestedTheme(ApplicationTheme value) {
        theme_ = value;
        themeRequested_ = true;
    }
    bool HasRequestedTheme() const { return themeRequested_; }
    rt::com_ptr<ResourceDictionary> Resources();
    void Resources(const rt::com_ptr<ResourceDictionary>& value);
    // Ends the message loop that Start runs.
    void Exit();

    void OnLaunched(const rt::com_ptr<LaunchActivatedEventArgs>&) override {}

  private:
    ApplicationTheme theme_ = ApplicationTheme::Light;
    bool themeRequested_ = false;
    rt::com_ptr<ResourceDictionary> resources_;
};

// The markup loader: builds `component`'s tree from the markup at `uri`.
using ComponentLoader =
    std::function<void(const rt::com_ptr<rt::IInspectable>& component, const rt::com_ptr<Uri>& uri,
                       ComponentResourceLocation location)>;
// Installs the loader (null removes it); returns the previous one.
ComponentLoader SetComponentLoader(ComponentLoader loader);

// The loop that Application::Start runs (by default win32::RunMessageLoop; the
// Qt presenter installs Qt's). Returns the previous one.
using MessageLoop = std::function<int()>;
MessageLoop SetMessageLoop(MessageLoop loop);

} // namespace xaml

template <> struct rt::type_name<xaml::ApplicationTheme> {
    static constexpr std::u16string_view value = u"Microsoft.UI.Xaml.ApplicationTheme";
};
