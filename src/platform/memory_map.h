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
// The bytes MapMemoryBlock maps for a block of `size` (what its block's `size` then is).
size_t MemoryBlockBytes(size_t size);

// Whether this build's address checker watches the heap's blocks: it does not watch mapped memory, so
// a checked build keeps to the heap what it would map for speed.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHeapAddressesChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kHeapAddressesChecked = true;
#else
inline constexpr bool kHeapAddressesChecked = false;
#endif
#else
inline constexpr bool kHeapAddressesChecked = false;
#endif

// A scratch table or buffer that a message fills as it is handled and lets go at its end: past this
// size a mapped block (a huge page's one fault, not one for every 4 KB first touched), else the heap's.
inline constexpr size_t kLargestHeapScratch = 128 * 1024;

// The bytes of the process's memory resident now (0 when the system does not tell).
size_t ResidentMemoryBytes();

}  // namespace platform
