// One game data file mapped read-only into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MappedFile {
 public:
  // A null path is a fatal error.
  explicit MappedFile(const char* path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file; null on failure, with a "File Error" box when errors are to be shown.
  const uint8_t* map(bool showErrors);
  void unmap();
  const uint8_t* view() const { return m_view; }
  uint32_t size() const { return m_size; }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
  const uint8_t* m_view = nullptr;
  size_t m_mappedBytes = 0;
  uint32_t m_size = 0;
};
