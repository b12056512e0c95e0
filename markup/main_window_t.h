// `MainWindowT<D>`: the markup base of the program's window class D. It composes the platform's
// Window, loads "ms-appx:///MainWindow.xaml" into the window once, and keeps what the markup's
// connector hands it: the window's bindings object and the 29 named elements that the window's
// code reaches, each in a typed field with a getter and a setter. Its connector also wires the
// elements' events to the window's handlers (MainWindowHandlers, which D implements with
// IMainWindow and INotifyPropertyChanged) and makes the bindings objects of the window and of
// the item templates' rows. The markup runtime reaches Connect and GetBindingConnector through
// IComponentConnector, and D may extend both.
//
//   class MainWindow : public markup::MainWindowT<MainWindow> {
//     public:
//       MainWindow() { InitializeComponent(); }
//       ... (IMainWindow, PropertyChanged, the handlers)
//   };
//
// Cleanup follows the declaration order below: D's own fields first, then the elements from
// the last connection id to the first, then the bindings, then the composed window.
#pragma once

#include "markup/bindings.h"
#include "markup/connection_ids.h"
#include "markup/glue_hooks.h"
#include "markup/main_window_handlers.h"

#include "shell/main_window_factory.h"

#include "xaml/application.h"
#include "xaml/buttons.h"
#include "xaml/content_dialog.h"
#include "xaml/control.h"
#include "xaml/info_bar.h"
#include "xaml/list_view.h"
#include "xaml/markup_connector.h"
#include "xaml/navigation_view.h"
#include "xaml/panels.h"
#include "xaml/selectors.h"
#include "xaml/text_controls.h"
#include "xaml/window.h"

#include "rt/property_changed.h"

namespace markup {

inline constexpr std::u16string_view kMainWindowMarkup = u"ms-appx:///MainWindow.xaml";

// The named elements of the window's markup that the window keeps, in connection-id order:
// ConnectionId, field name, element class.
#define HARROWMERE_MAIN_WINDOW_ELEMENTS(X)                                                         \
    X(NavView, NavView, xaml::NavigationView)                                                      \
    X(ButtonTorrents, ButtonTorrents, xaml::NavigationViewItem)                                    \
    X(ButtonFolders, ButtonFolders, xaml::NavigationViewItem)                                      \
    X(ContentFrame, contentFrame, xaml::ContentControl)                                            \
    X(Input1, Input1, xaml::ContentDialog)                                                         \
    X(YesNo1, YesNo1, xaml::ContentDialog)                                                         \
    X(Info1, Info1, xaml::ContentDialog)                                                           \
    X(PageTorrents, PageTorrents, xaml::Grid)                                                      \
    X(Grid3, Grid3, xaml::Grid)                                                                    \
    X(PageSettings, PageSettings, xaml::Grid)                                                      \
    X(Grid1, Grid1, xaml::Grid)                                                                    \
    X(FileBar, DetailGrid, xaml::Grid)                                                             \
    X(FileFilter, FileFilter, xaml::TextBox)                                                       \
    X(List2, List2, xaml::ListView)                                                                \
    X(TorrentFilter, TorrentFilter, xaml::TextBox)                                                 \
    X(List1, List1, xaml::ListView)                                                                \
    X(List3, List3, xaml::ListView)                                                                \
    X(LanguageList, LanguageList, xaml::ComboBox)                                                  \
    X(TorrentDirectoryButton, TorrentDirectoryButton, xaml::Button)                                \
    X(TCPPortButton, TCPPortButton, xaml::Button)                                                  \
    X(UpnpCheckBox, UpnpCheckBox, xaml::CheckBox)                                                  \
    X(Info2, Info2, xaml::InfoBar)                                                                 \
    X(Info3, Info3, xaml::TextBlock)                                                               \
    X(YesNo2, YesNo2, xaml::InfoBar)                                                               \
    X(YesNo3, YesNo3, xaml::TextBlock)                                                             \
    X(Input2, Input2, xaml::InfoBar)                                                               \
    X(Input3, Input3, xaml::TextBox)                                                               \
    X(ButtonStyle, ButtonTheme, xaml::NavigationViewItem)                                          \
    X(ButtonHide, ButtonHide, xaml::NavigationViewItem)

template <typename D>
class MainWindowT : public rt::composes<D, xaml::Window, IMainWindow, rt::INotifyPropertyChanged,
                                        xaml::IComponentConnector>,
                    public MainWindowHandlers {
  public:
    static constexpr std::u16string_view runtime_class_name = kMainWindowClassName;

    // Loads the window's markup, which connects its elements; a second call loads nothing.
    // A failure to load is thrown (the flag stays set).
    void InitializeComponent() {
        if (componentLoaded_)
            return;
        componentLoaded_ = true;
        const auto uri = rt::make_self<xaml::Uri>(rt::hstring(kMainWindowMarkup));
        xaml::Application::LoadComponent(this->get_strong().template as<rt::IInspectable>(), uri,
                                         xaml::ComponentResourceLocation::Application);
    }

    // IComponentConnector. Connect keeps an element of a field id in its field (an element
    // of another class fails with E_NOINTERFACE and ends the loading), adds the handlers of an
    // element with events (holding the window weakly), ignores every other id, and in every
    // case marks the markup loaded.
    void Connect(std::int32_t connectionId, const rt::com_ptr<rt::IInspectable>& target) override {
        switch (connectionId) {
#define HARROWMERE_CONNECT_ELEMENT(id, name, type)                                                 \
    case NumberOf(ConnectionId::id):                                                               \
        name(target.template as<type>());                                                          \
        break;
            HARROWMERE_MAIN_WINDOW_ELEMENTS(HARROWMERE_CONNECT_ELEMENT)
#undef HARROWMERE_CONNECT_ELEMENT
        default:
            break;
        }
        Glue().connectWindowEvents(
            connectionId, target,
            rt::weak_ref<IMainWindow>(this->get_strong().template as<IMainWindow>()));
        componentLoaded_ = true;
    }
    // The connector of a binding scope: the window's bindings (ConnectionId::Window, kept in
    // Bindings) and those of an item template's realised row (owned by the row's root); null
    // for every other id.
    rt::com_ptr<xaml::IComponentConnector>
    GetBindingConnector(std::int32_t connectionId,
                        const rt::com_ptr<rt::IInspectable>& target) override {
        rt::com_ptr<XamlBindings> wrapper = Glue().makeBindingConnector(connectionId, target);
        if (connectionId == NumberOf(ConnectionId::Window) && wrapper)
            Bindings_ = wrapper;
        return wrapper ? wrapper.template as<xaml::IComponentConnector>() : nullptr;
    }

    // The window's bindings object, once made.
    const rt::com_ptr<XamlBindings>& Bindings() const {
        return Bindings_;
    }
    void Bindings(rt::com_ptr<XamlBindings> value) {
        Bindings_ = std::move(value);
    }
    bool IsComponentLoaded() const {
        return componentLoaded_;
    }

    // One getter and one setter per element field; the setter lets go of the element it
    // replaces.
#define HARROWMERE_ELEMENT_ACCESSORS(id, name, type)                                               \
    const rt::com_ptr<type>& name() const {                                                        \
        return name##_;                                                                            \
    }                                                                                              \
    void name(rt::com_ptr<type> value) {                                                           \
        name##_ = std::move(value);                                                                \
    }
    HARROWMERE_MAIN_WINDOW_ELEMENTS(HARROWMERE_ELEMENT_ACCESSORS)
#undef HARROWMERE_ELEMENT_ACCESSORS

  protected:
    MainWindowT() = default;

  private:
    rt::com_ptr<XamlBindings> Bindings_;
    bool componentLoaded_ = false;
#define HARROWMERE_ELEMENT_FIELD(id, name, type) rt::com_ptr<type> name##_;
    HARROWMERE_MAIN_WINDOW_ELEMENTS(HARROWMERE_ELEMENT_FIELD)
#undef HARROWMERE_ELEMENT_FIELD
};

} // namespace markup
