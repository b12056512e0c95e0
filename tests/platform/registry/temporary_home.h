// A temporary home folder for one test: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME
// point into it, and the machine-wide locations lie below its "system" folder.
// Everything is removed again at the end.
#pragma once

#include <string>

class TemporaryHome {
  public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& root() const { return root_; }
    std::string config() const { return root_ + "/config"; }
    std::string data() const { return root_ + "/data"; }
    std::string system() const { return root_ + "/system"; }

  private:
    std::string root_;
};

// The whole content of a file, or "" when it cannot be read.
std::string FileText(const std::string& path);
bool FileExists(const std::string& path);
