// Read-only memory maps of whole files, for the large game data files.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

enum class MapStatus { Ok, OpenFailed, MapFailed, OutOfMemory };

struct FileMapping {
  const unsigned char* view = nullptr;  // null unless status is Ok
  size_t size = 0;
  MapStatus status = MapStatus::OpenFailed;
  int errorCode = 0;  // errno of the failing call
};

// Maps the whole file for reading. An empty file cannot be mapped (MapFailed).
FileMapping MapFileReadOnly(const std::string& path);
// Releases a mapping made by MapFileReadOnly; a null view is ignored.
void UnmapFile(const unsigned char* view, size_t size);

}  // namespace platform
