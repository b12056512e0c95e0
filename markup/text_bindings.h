// The translated texts of the window's markup: 38 text steps, one per UI text id, that set 44
// text properties on 42 connected elements. A step is queued under its key in the window
// bindings' function-binding queue and sets its targets when the queue is flushed, with the
// text in the language in force at that moment.
#pragma once

#include "markup/connection_ids.h"

#include "core/ui_string_ids.h"
#include "xaml/dependency_object.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace markup {

// One text property of a connected element (by the number of its ConnectionId).
struct TextTarget {
    std::int32_t connectionId;
    const xaml::DependencyPropertyRef& (*property)();
};

// One step: its queue key ("M_txt_" and digits; steps run in ascending key order), the UI text
// id it shows and its targets in the order it sets them.
struct TextStep {
    std::u16string_view key;
    UiStringId textId;
    std::span<const TextTarget> targets;
};

// The 38 steps, by ascending text id.
std::span<const TextStep> TextSteps();

// The phase words for which a step queues itself and sets its targets: NOT_PHASED,
// DATA_CHANGED and phase 0.
inline constexpr std::uint32_t kTextStepMask = 0xC0000001u;

} // namespace markup
