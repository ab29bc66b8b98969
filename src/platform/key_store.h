// A small typed key-value file standing where an installation keeps its machine-wide settings
// (install paths and the like). One entry per line: key path, value name, type and value, split by
// TAB. Keys and names compare ignoring ASCII case, as such settings always have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class KeyStore {
 public:
  // Reads the file at the path (a missing file is an empty store).
  explicit KeyStore(std::string path);

  std::optional<std::string> getString(const std::string& key, const std::string& name) const;
  std::optional<uint32_t> getNumber(const std::string& key, const std::string& name) const;
  // Whether the key holds any value or a key below it holds one.
  bool hasKey(const std::string& key) const;
  void setString(const std::string& key, const std::string& name, const std::string& value);
  void setNumber(const std::string& key, const std::string& name, uint32_t value);
  // Writes the store back; false when the file cannot be written.
  bool save() const;

 private:
  struct Entry {
    std::string key, name;
    char type;  // 's' text, 'n' number
    std::string value;
  };
  const Entry* find(const std::string& key, const std::string& name) const;
  void set(const std::string& key, const std::string& name, char type, const std::string& value);

  std::string m_path;
  std::vector<Entry> m_entries;
};

// The store of the installation: "keystore.txt" in the folder (which ends in a separator).
std::string KeyStorePathIn(const std::string& folder);

}  // namespace platform
