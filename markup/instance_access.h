// How the type and member tables' functions reach the instance they act on: as its owner's
// interface or class, failing without a change when the instance is null or of another kind.
#pragma once

#include "rt/rt.h"

namespace markup {

// The instance as T: E_INVALIDARG for a null instance, E_NOINTERFACE for one that is no T.
template <typename T> rt::com_ptr<T> InstanceAs(const rt::com_ptr<rt::IInspectable>& instance) {
    if (!instance)
        throw rt::hresult_error(rt::E_INVALIDARG, u"The instance is null.");
    return instance.as<T>();
}

} // namespace markup
