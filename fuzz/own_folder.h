// The data folder of one fuzz process: made fresh in the temporary directory and removed when the
// process ends. A fixed name would be shared by two runs at once (two checkouts, two test suites on
// one machine), and one run rewriting a file the other has mapped kills the other with a bus error.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzfolder {

class OwnFolder {
 public:
  explicit OwnFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_path = pattern;
  }
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

inline std::vector<std::unique_ptr<OwnFolder>>& OwnFolders() {
  static std::vector<std::unique_ptr<OwnFolder>> folders;
  return folders;
}

// A new folder named after `name`, kept until the process ends.
inline std::string MakeOwnFolder(const std::string& name) {
  OwnFolders().push_back(std::make_unique<OwnFolder>(name));
  return OwnFolders().back()->path();
}

// The folders removed now: for a process about to end without its static destructors (std::_Exit).
inline void RemoveOwnFolders() { OwnFolders().clear(); }

}  // namespace fuzzfolder
