// The start every benchmark of a world shares: a folder of its own under the system's temporary one
// holding the tile data, the client's files read from it, and the registry of live objects.
#pragma once

#include <filesystem>
#include <string>

#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/tiledata.h"

namespace benchclient {

// Returns the folder (kz-bench-<name>).
inline std::string StartOnTileData(const std::string& name) {
  const std::string folder = (std::filesystem::temp_directory_path() / ("kz-bench-" + name)).string();
  std::filesystem::create_directories(folder);
  datagen::WriteTileDataFile(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  CreateLiveObjectRegistry();
  return folder;
}

}  // namespace benchclient
