/*
 * Builds each run's environment in layers: the desktop folders' variables, fixed display and
 * language settings, then PATH and LD_LIBRARY_PATH from the test's own process, with the recorded
 * overrides applied last.
 */
#include "e2e/support/program_home.h"

#include <cstdlib>

namespace e2e {

std::vector<std::string> ProgramHome::Environment() const {
    std::vector<std::string> variables;
    for (const auto& [name, value] : Variables())
        variables.push_back(name + "=" + value);
    for (const char* fixed : {"QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8", "LANGUAGE=en"})
        variables.emplace_back(fixed);
    for (const char* inherited : {"PATH", "LD_LIBRARY_PATH"}) {
        if (const char* value = std::getenv(inherited))
            variables.push_back(std::string(inherited) + "=" + value);
    }
    // Each override first drops every entry that starts with NAME=, so a set variable appears once
    // and an unset one (nullopt) not at all.
    for (const auto& [name, value] : variables_) {
        std::erase_if(variables, [&](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (value)
            variables.push_back(name + "=" + *value);
    }
    return variables;
}

void ProgramHome::SetVariable(const std::string& name, const std::string& value) {
    variables_[name] = value;
}

void ProgramHome::UnsetVariable(const std::string& name) {
    variables_[name] = std::nullopt;
}

void ProgramHome::UseDisplay(const std::string& display) {
    SetVariable("DISPLAY", display);
    SetVariable("QT_QPA_PLATFORM", "xcb");
}

} // namespace e2e
