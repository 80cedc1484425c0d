/*
 * Gives tests a scratch folder and a redirected preferences folder, both undone by destructors.
 * ConfigHome changes the environment of the whole process, so nested ones must end in reverse
 * order.
 */
#include "testing/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qbtest-XXXXXX";
  // mkdtemp() replaces the X's in place, so afterwards the pattern is the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all() reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ConfigHome::ConfigHome(const std::filesystem::path& folder) {
  // Stays empty when the variable was not set, so that the destructor can tell unset from set to
  // "".
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

ConfigHome::~ConfigHome() {
  if (old_) {
    ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace testing_support
