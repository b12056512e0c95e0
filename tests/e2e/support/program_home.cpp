#include "e2e/support/program_home.h"

#include <cstdlib>

namespace e2e {

ProgramHome::ProgramHome() {
    for (const char* name : {"home", "data", "config", "cache"})
        dir_.Sub(name);
    // The runtime folder must be private to its user, or desktop libraries refuse it.
    std::filesystem::create_directory(RuntimeDir());
    std::filesystem::permissions(RuntimeDir(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

std::vector<std::string> ProgramHome::Environment() const {
    std::vector<std::string> variables = {
        "HOME=" + Home().string(),
        "XDG_DATA_HOME=" + DataHome().string(),
        "XDG_CONFIG_HOME=" + ConfigHome().string(),
        "XDG_CACHE_HOME=" + (Root() / "cache").string(),
        "XDG_RUNTIME_DIR=" + RuntimeDir().string(),
        "QT_QPA_PLATFORM=offscreen",
        "LANG=C.UTF-8",
        "LANGUAGE=en",
    };
    for (const char* inherited : {"PATH", "LD_LIBRARY_PATH"}) {
        if (const char* value = std::getenv(inherited))
            variables.push_back(std::string(inherited) + "=" + value);
    }
    for (const auto& [name, value] : variables_) {
        std::erase_if(variables, [&](const std::string& entry) {
            return entry.compare(0, name.size() + 1, name + "=") == 0;
        });
        variables.push_back(name + "=" + value);
    }
    return variables;
}

void ProgramHome::SetVariable(const std::string& name, const std::string& value) {
    variables_[name] = value;
}

} // namespace e2e
