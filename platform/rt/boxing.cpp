/*
 * Builds a box's runtime class name: for example Int32 gives
 * Windows.Foundation.IReference`1<Int32>, and an empty type name leaves the bare name without
 * brackets.
 */
#include "rt/boxing.h"

namespace rt {

hstring detail::box_class_name(std::u16string_view typeName) {
    std::u16string name = u"Windows.Foundation.IReference`1";
    if (!typeName.empty()) {
        name += u'<';
        name += typeName;
        name += u'>';
    }
    return hstring(name);
}

} // namespace rt
