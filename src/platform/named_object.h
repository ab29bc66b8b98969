// Named process markers: the stand-in for named file mappings and mutexes that tell one running client
// from another. Each name is a lock file in the marker directory held with flock, so the kernel drops
// it when the holding process dies and a crashed client never locks out the next start.
#pragma once

#include <string>

namespace platform {

// Folder of the lock files (the client's base directory). Defaults to the working directory.
void SetMarkerDirectory(const std::string& directory);
const std::string& GetMarkerDirectory();

enum class MarkerResult { Created, AlreadyExists, Failed };

// A marker held by this process for as long as the object lives (movable, not copyable).
class NamedMarker {
 public:
  NamedMarker() = default;
  ~NamedMarker();
  NamedMarker(NamedMarker&& other) noexcept;
  NamedMarker& operator=(NamedMarker&& other) noexcept;
  NamedMarker(const NamedMarker&) = delete;
  NamedMarker& operator=(const NamedMarker&) = delete;

  // Creates the marker exclusively: AlreadyExists when another process holds it.
  MarkerResult createExclusive(const std::string& name);
  // Joins a marker that any number of processes may hold; tells whether another held it already.
  MarkerResult createShared(const std::string& name);
  void release();
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// True when some process holds the marker (shared or exclusive).
bool NamedMarkerExists(const std::string& name);

}  // namespace platform
