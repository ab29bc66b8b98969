/*
 * Puts a byte buffer on disk as one whole file, replacing what was there; text takes the same path
 * in binary mode, so its line ends stay as given.
 */
#include "datagen/dataset.h"

#include <filesystem>
#include <fstream>

namespace datagen {

bool WriteFile(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code error;
  // The error is not read here: if the folder is still missing, the stream fails to open and the
  // result is false.
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteTextFile(const std::string& folder, const std::string& name, const std::string& text) {
  return WriteFile(folder, name, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace datagen
