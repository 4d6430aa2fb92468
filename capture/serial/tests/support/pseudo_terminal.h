#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// A pseudo-terminal standing in for a serial device: the test holds the
// master side (the far end of the line), the port layer opens the slave.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    char name[128];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_path_ = name;
  }
  ~PseudoTerminal() { CloseMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& slave_path() const { return slave_path_; }
  // On Linux the master reads and sets the slave's line settings.
  termios Line() const {
    termios line{};
    tcgetattr(master_, &line);
    return line;
  }
  void SetLine(const termios& line) const { tcsetattr(master_, TCSANOW, &line); }

  void Send(const std::vector<uint8_t>& bytes) const {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t count = write(master_, bytes.data() + sent, bytes.size() - sent);
      if (count <= 0) throw std::runtime_error("pseudo-terminal write failed");
      sent += static_cast<size_t>(count);
    }
  }
  // Hangs the slave side up, as pulling out a USB adapter does.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_;
  std::string slave_path_;
};

// A temporary configuration home, set as XDG_CONFIG_HOME while it lives,
// with the irdump/ folder in which ports are named.
class ConfigHome {
 public:
  ConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "irdump-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    std::filesystem::create_directory(port_dir());
    if (const char* old = getenv("XDG_CONFIG_HOME")) old_value_ = old;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~ConfigHome() {
    if (old_value_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", old_value_.c_str(), 1);
    }
    std::filesystem::remove_all(root_);
  }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  std::filesystem::path port_dir() const { return root_ / "irdump"; }
  // Names `target` as the device of the port called `name` ("COM7").
  void Link(const std::string& name, const std::filesystem::path& target) const {
    std::filesystem::create_symlink(target, port_dir() / name);
  }

 private:
  std::filesystem::path root_;
  std::string old_value_;
};
