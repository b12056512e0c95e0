/*
 * Keeps the hooks for the whole process (markup loader, message loop, current application) in one
 * Hooks object behind a mutex, and runs the start-up sequence. Start calls the initialisation
 * callback, queues OnLaunched on the calling thread's dispatcher queue, then runs the installed
 * loop or the win32 one, so OnLaunched runs once that loop dispatches the queue. Each hook is
 * copied out under the lock and called after the lock is released, so a running hook can call the
 * setters without deadlock.
 */
#include "xaml/application.h"

#include "win32/message_loop.h"
#include "xaml/dispatcher_queue.h"
#include "xaml/style.h"

#include <mutex>

namespace xaml {

namespace {

struct Hooks {
    std::mutex mutex;
    ComponentLoader loader;
    MessageLoop loop;
    rt::com_ptr<Application> current;
};

Hooks& TheHooks() {
    // Never deleted, so the hooks stay valid while static objects are destroyed at exit.
    static Hooks* hooks = new Hooks; // lives to the end of the process
    return *hooks;
}

struct ApplicationInitializationCallbackParams final
    : public rt::implements<ApplicationInitializationCallbackParams,
                            rt::IApplicationInitializationCallbackParams> {};

} // namespace

Uri::Uri(rt::hstring text) : text_(std::move(text)) {
    // Only a colon is required: "App.xaml" fails, "x:" passes.
    if (text_.empty() || text_.view().find(u':') == std::u16string_view::npos)
        rt::throw_hresult(rt::E_INVALIDARG);
}

rt::hstring Uri::SchemeName() const {
    return rt::hstring(text_.view().substr(0, text_.view().find(u':')));
}

rt::hstring Uri::Path() const {
    std::u16string_view rest = text_.view().substr(text_.view().find(u':') + 1);
    if (rest.starts_with(u"//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find(u'/');
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash);
    }
    return rt::hstring(rest);
}

Application::Application() {
    Hooks& hooks = TheHooks();
    std::lock_guard lock(hooks.mutex);
    // Each new Application replaces the previous current one; Hooks holds the strong reference.
    hooks.current = get_strong();
}

Application::~Application() = default;

rt::com_ptr<Application> Application::Current() {
    Hooks& hooks = TheHooks();
    std::lock_guard lock(hooks.mutex);
    return hooks.current;
}

rt::com_ptr<ResourceDictionary> Application::Resources() {
    if (!resources_)
        resources_ = rt::make_self<ResourceDictionary>();
    return resources_;
}

void Application::Resources(const rt::com_ptr<ResourceDictionary>& value) {
    resources_ = value;
}

void Application::Exit() {
    win32::PostQuitMessage(0);
}

void Application::Start(const rt::ApplicationInitializationCallback& callback) {
    if (!callback)
        rt::throw_hresult(rt::E_INVALIDARG);
    callback(rt::make<ApplicationInitializationCallbackParams>());
    // Read after the callback, which is expected to construct the Application; with none, nothing
    // is launched but the loop still runs.
    auto application = Current();
    if (application) {
        // The lambda holds a strong reference, which keeps the application alive until the queued
        // launch runs.
        auto launch = [application] {
            application->OnLaunched(rt::make_self<LaunchActivatedEventArgs>(rt::hstring()));
        };
        DispatcherQueue::GetForCurrentThread()->TryEnqueue(DispatcherQueueHandler(launch));
    }
    MessageLoop loop;
    {
        Hooks& hooks = TheHooks();
        std::lock_guard lock(hooks.mutex);
        loop = hooks.loop;
    }
    // An empty function means no loop is installed; the installed loop's return value is dropped.
    if (loop)
        loop();
    else
        win32::RunMessageLoop();
}

void Application::LoadComponent(const rt::com_ptr<rt::IInspectable>& component,
                                const rt::com_ptr<Uri>& uri, ComponentResourceLocation location) {
    if (!component || !uri)
        rt::throw_hresult(rt::E_INVALIDARG);
    ComponentLoader loader;
    {
        Hooks& hooks = TheHooks();
        std::lock_guard lock(hooks.mutex);
        loader = hooks.loader;
    }
    if (!loader)
        rt::throw_hresult(rt::E_FAIL, u"No markup loader is installed.");
    loader(component, uri, location);
}

ComponentLoader SetComponentLoader(ComponentLoader loader) {
    Hooks& hooks = TheHooks();
    std::lock_guard lock(hooks.mutex);
    return std::exchange(hooks.loader, std::move(loader));
}

MessageLoop SetMessageLoop(MessageLoop loop) {
    Hooks& hooks = TheHooks();
    std::lock_guard lock(hooks.mutex);
    return std::exchange(hooks.loop, std::move(loop));
}

} // namespace xaml
