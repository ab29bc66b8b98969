// Named process markers: the stand-in for named file mappings and mutexes that tell one running client
// from another. Each name is a lock file in the marker directory held with flock, so the kernel drops
// it when the holding process dies and a crashed client never locks out the next start.
#pragma once

#include <string>

namespace platform {

// Folder of the lock files (the client's base directory). Defaults to the working directory.
void SetMarkerDirectory(const std::string& directory);
const std::string& GetMarkerDirectory();

// NotMade: the marker's file could not be made or opened in the folder (the folder cannot be
// written, say; failure() tells why). Failed: it is there, but the system would not lock it, so
// whether another process holds it cannot be told.
enum class MarkerResult { Created, AlreadyExists, NotMade, Failed };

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
  // The system's error code (errno) of the last create that did not make the marker; 0 after one
  // that did.
  int failure() const { return m_error; }

 private:
  int open(const std::string& name);

  int m_fd = -1;
  int m_error = 0;
};

// True when some process holds the marker (shared or exclusive).
bool NamedMarkerExists(const std::string& name);

// In a child just forked that runs on without starting another program (an exec closes them): closes
// its copies of the descriptors of the markers the process holds, so that the markers go with the
// process that made them (the process keeps its hold; nothing is unlocked). Async-signal-safe.
void CloseMarkersInForkedChild();

}  // namespace platform
