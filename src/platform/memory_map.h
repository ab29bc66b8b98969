// Read-only memory maps of whole files, for the large game data files, and blocks of fresh memory for
// the large arenas of a window or a message.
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

// A block of zero-filled memory of at least `size` bytes, asked to be backed by huge pages where the
// system allows them for the asking: its first touch then costs a few page faults, not one for every
// 4 KB. Null when the system refuses the memory.
struct MemoryBlock {
  unsigned char* data = nullptr;
  size_t size = 0;
};
MemoryBlock MapMemoryBlock(size_t size);
// Returns a block made by MapMemoryBlock; an empty one is ignored.
void UnmapMemoryBlock(const MemoryBlock& block);

// The bytes of the process's memory resident now (0 when the system does not tell).
size_t ResidentMemoryBytes();

}  // namespace platform
