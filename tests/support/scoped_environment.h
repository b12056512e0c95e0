// An environment variable set (or unset) for the life of an object, and given back as it was
// afterwards.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

class ScopedEnvironment {
  public:
    // Sets `name` to `value`; a null value unsets it.
    ScopedEnvironment(const char* name, const char* value);
    ScopedEnvironment(const char* name, const std::string& value)
        : ScopedEnvironment(name, value.c_str()) {}
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
