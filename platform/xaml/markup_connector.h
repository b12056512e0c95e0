// IComponentConnector: how a component hears about the numbered elements of its
// markup while the markup loader builds them. Every element carrying
// x:ConnectionId is handed to the component's Connect; GetBindingConnector may
// answer a further connector that then receives Connect for the numbered
// elements of that element's scope (the element itself included).
#pragma once

#include "rt/rt.h"

namespace xaml {

struct IComponentConnector : rt::IInspectable {
    static constexpr rt::guid iid =
        rt::guid_from_name("Microsoft.UI.Xaml.Markup.IComponentConnector");
    static constexpr std::u16string_view interface_name =
        u"Microsoft.UI.Xaml.Markup.IComponentConnector";

    virtual void Connect(std::int32_t connectionId,
                         const rt::com_ptr<rt::IInspectable>& target) = 0;
    // A connector for the scope that `target` opens, or null.
    virtual rt::com_ptr<IComponentConnector>
    GetBindingConnector(std::int32_t connectionId, const rt::com_ptr<rt::IInspectable>& target) = 0;

  protected:
    ~IComponentConnector() = default;
};

} // namespace xaml
