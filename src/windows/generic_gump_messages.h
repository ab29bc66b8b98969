// The server's server-described windows: 0xB0 (layout and text lines as they are) and 0xDD (both
// zlib-compressed), each building a GenericGump.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory_map.h"

void HandleGenericGump(const uint8_t* message);
void HandleCompressedGump(const uint8_t* message);

// Most bytes an inflated block may hold: a layout or text block larger than this is refused. A whole
// message of 64 KB inflates to a few hundred KB at the ratios layouts and texts reach; more is a claim
// a few KB of repeated bytes can make, and each megabyte costs its handling milliseconds.
constexpr uint32_t kMaxInflatedBlock = 1u << 20;
// An allocator that leaves the bytes a vector grows by as they are: an inflated block is written
// whole, and zeroing it first would touch every page twice. A block past the heap's scratch
// size is mapped (a layout of a megabyte first touched a huge page at a time, not 4 KB at a time).
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}  // NOLINT: as std::allocator converts
  static bool mapped(size_t n) { return !platform::kHeapAddressesChecked && n > platform::kLargestHeapScratch / sizeof(T); }
  T* allocate(size_t n) {
    if (!mapped(n)) return std::allocator<T>::allocate(n);
    const platform::MemoryBlock block = platform::MapMemoryBlock(n * sizeof(T));
    if (block.data == nullptr) throw std::bad_alloc();
    return reinterpret_cast<T*>(block.data);
  }
  void deallocate(T* at, size_t n) {
    if (!mapped(n)) return std::allocator<T>::deallocate(at, n);
    platform::UnmapMemoryBlock({reinterpret_cast<unsigned char*>(at), platform::MemoryBlockBytes(n * sizeof(T))});
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }
};
using InflatedBlock = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

// A length-prefixed block: a 32-bit big-endian uncompressed size, then zlib data. Empty (no buffer)
// for a block of 4 bytes or less; nothing when zlib refuses the data (too little room, damaged) or
// the size is above the bound. What inflated is kept: a smaller result gives a shorter buffer.
std::optional<InflatedBlock> InflateLengthPrefixed(std::span<const uint8_t> block);
// `count` records of a 16-bit big-endian character count and that many big-endian characters; records
// past the end of the bytes are empty and a count is cut to what remains.
std::vector<std::u16string> ReadUnicodeStringArray(uint32_t count, std::span<const uint8_t> bytes);
