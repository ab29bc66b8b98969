#include "platform/memory_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace platform
