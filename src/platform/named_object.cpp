#include "platform/named_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Made at its first use: a program sets it from an initialiser of its own, which may run before this
// file's (it was then set, and set back to "." and its memory lost).
std::string& MarkerDirectory() {
  static std::string directory = ".";
  return directory;
}

std::string MarkerPath(const std::string& name) {
  std::string path = MarkerDirectory();
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "." + name + ".lock";
}

int OpenMarker(const std::string& name) {
  return ::open(MarkerPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

void SetMarkerDirectory(const std::string& directory) { MarkerDirectory() = directory.empty() ? "." : directory; }
const std::string& GetMarkerDirectory() { return MarkerDirectory(); }

NamedMarker::~NamedMarker() { release(); }

NamedMarker::NamedMarker(NamedMarker&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

NamedMarker& NamedMarker::operator=(NamedMarker&& other) noexcept {
  if (this != &other) {
    release();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

void NamedMarker::release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

MarkerResult NamedMarker::createExclusive(const std::string& name) {
  release();
  int fd = OpenMarker(name);
  if (fd < 0) return MarkerResult::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? MarkerResult::AlreadyExists : MarkerResult::Failed;
  }
  m_fd = fd;
  return MarkerResult::Created;
}

MarkerResult NamedMarker::createShared(const std::string& name) {
  release();
  int fd = OpenMarker(name);
  if (fd < 0) return MarkerResult::Failed;
  // An exclusive lock succeeds only when nobody else holds the marker; it is then turned into a
  // shared one so that later processes can join and see us.
  bool alone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (::flock(fd, LOCK_SH) != 0) {
    ::close(fd);
    return MarkerResult::Failed;
  }
  m_fd = fd;
  return alone ? MarkerResult::Created : MarkerResult::AlreadyExists;
}

bool NamedMarkerExists(const std::string& name) {
  int fd = ::open(MarkerPath(name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);  // closing drops the probe lock if we got it
  return held;
}

}  // namespace platform
