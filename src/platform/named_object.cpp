#include "platform/named_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// Made at its first use: a program may name the folder while it loads, before this file's globals.
std::string& MarkerDirectory() {
  static std::string directory = ".";
  return directory;
}

std::string MarkerPath(const std::string& name) {
  std::string path = MarkerDirectory();
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "." + name + ".lock";
}

// The descriptors of the markers held, each plus one (0: a free place, as the array starts before
// any code runs): read in a forked child, where no lock may be taken. The client holds three.
constexpr int kMostMarkers = 32;
std::atomic<int> g_heldMarkers[kMostMarkers];

void NoteHeld(int fd) {
  for (std::atomic<int>& held : g_heldMarkers) {
    int empty = 0;
    if (held.compare_exchange_strong(empty, fd + 1)) return;
  }
}

void NoteLetGo(int fd) {
  for (std::atomic<int>& held : g_heldMarkers) {
    int mine = fd + 1;
    if (held.compare_exchange_strong(mine, 0)) return;
  }
}

}  // namespace

void CloseMarkersInForkedChild() {
  for (std::atomic<int>& held : g_heldMarkers) {
    const int fd = held.load() - 1;
    if (fd >= 0) ::close(fd);
  }
}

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
  if (m_fd >= 0) {
    NoteLetGo(m_fd);
    ::close(m_fd);
  }
  m_fd = -1;
}

int NamedMarker::open(const std::string& name) {
  release();
  const int fd = ::open(MarkerPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  m_error = fd < 0 ? errno : 0;
  return fd;
}

MarkerResult NamedMarker::createExclusive(const std::string& name) {
  const int fd = open(name);
  if (fd < 0) return MarkerResult::NotMade;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    m_error = errno;
    ::close(fd);
    return m_error == EWOULDBLOCK ? MarkerResult::AlreadyExists : MarkerResult::Failed;
  }
  m_fd = fd;
  NoteHeld(fd);
  return MarkerResult::Created;
}

MarkerResult NamedMarker::createShared(const std::string& name) {
  const int fd = open(name);
  if (fd < 0) return MarkerResult::NotMade;
  // An exclusive lock succeeds only when nobody else holds the marker; it is then turned into a
  // shared one so that later processes can join and see us.
  bool alone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (::flock(fd, LOCK_SH) != 0) {
    m_error = errno;
    ::close(fd);
    return MarkerResult::Failed;
  }
  m_fd = fd;
  NoteHeld(fd);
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
