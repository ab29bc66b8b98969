#include "platform/memory_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>

namespace platform {

FileMapping MapFileReadOnly(const std::string& path) {
  FileMapping mapping;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    mapping.errorCode = errno;
    mapping.status = errno == ENOMEM ? MapStatus::OutOfMemory : MapStatus::OpenFailed;
    return mapping;
  }
  struct stat info;
  bool statFailed = ::fstat(fd, &info) != 0;
  if (statFailed || info.st_size <= 0) {
    mapping.errorCode = statFailed ? errno : EINVAL;
    mapping.status = MapStatus::MapFailed;
    ::close(fd);
    return mapping;
  }
  size_t size = static_cast<size_t>(info.st_size);
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  int error = errno;
  ::close(fd);
  if (view == MAP_FAILED) {
    mapping.errorCode = error;
    mapping.status = error == ENOMEM ? MapStatus::OutOfMemory : MapStatus::MapFailed;
    return mapping;
  }
  mapping.view = static_cast<const unsigned char*>(view);
  mapping.size = size;
  mapping.status = MapStatus::Ok;
  return mapping;
}

void UnmapFile(const unsigned char* view, size_t size) {
  if (view) ::munmap(const_cast<unsigned char*>(view), size);
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

size_t MemoryBlockBytes(size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

MemoryBlock MapMemoryBlock(size_t size) {
  // A huge page backs only a whole, aligned 2 MB of a mapping: the block is mapped one such page
  // larger, then trimmed to start and end on that alignment.
  if (size == 0 || size > SIZE_MAX / 2) return {};
  const size_t rounded = MemoryBlockBytes(size);
  const size_t mapped = rounded + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return {};
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t end = start + mapped, blockEnd = aligned + rounded;
  if (end > blockEnd) ::munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
  // Refused (no huge pages here, or not for the asking), the block is of ordinary pages: the same
  // memory, only dearer to touch first.
  ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
  return MemoryBlock{reinterpret_cast<unsigned char*>(aligned), rounded};
}

void UnmapMemoryBlock(const MemoryBlock& block) {
  if (block.data) ::munmap(block.data, block.size);
}

size_t ResidentMemoryBytes() {
  // The second field of statm: the pages resident.
  const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[128] = {};
  const ssize_t got = ::read(file, text, sizeof text - 1);
  ::close(file);
  if (got <= 0) return 0;
  unsigned long long total = 0, resident = 0;
  if (std::sscanf(text, "%llu %llu", &total, &resident) != 2) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  return static_cast<size_t>(resident) * static_cast<size_t>(page > 0 ? page : 4096);
}

}  // namespace platform
