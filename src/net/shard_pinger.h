// The round-trip probes to the listed game servers that the server list screen shows. While the list
// is shown, a worker thread sends every listed server a small datagram every 5 s, which the server
// echoes back unchanged; the echoes give each server's reply count and average round trip.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

// Where the game servers listen for the probes (and where the pinger's own socket binds).
constexpr uint16_t kShardPingPort = 12000;

// What the probes of one server have found. The probing thread writes the counters while the
// screen reads them, so those it reads are atomic; the rest is kept under the pinger's lock.
struct ShardPingTarget {
  uint32_t address = 0;  // host order
  int row = -1;          // the server list's row it stands for
  std::atomic<uint32_t> probes{0};
  std::atomic<uint32_t> replies{0};
  std::atomic<uint32_t> averageMs{0};
  uint32_t minimumMs = 1000;
  uint32_t maximumMs = 0;
  uint32_t addedAt = 0;    // tick count when it was added
  uint32_t lastProbe = 0;  // tick count of the last probe sent (the time it was added at first)
};

class ShardPinger {
 public:
  static constexpr int kMaxTargets = 128;
  static constexpr size_t kProbeBytes = 40;
  static constexpr uint32_t kProbeIntervalMs = 5000;
  using Callback = void (*)();

  explicit ShardPinger(uint16_t port = kShardPingPort) : m_port(port) {}
  ~ShardPinger();
  ShardPinger(const ShardPinger&) = delete;
  ShardPinger& operator=(const ShardPinger&) = delete;

  // Registers the server at the address (host order) for the list row; the new number of targets,
  // or -1 when 128 are registered.
  int addTarget(uint32_t address, int row = -1);
  // The target of a list row, or null when the row has none.
  ShardPingTarget* getTarget(int row);
  // The target registered index-th (from 0), or null.
  ShardPingTarget* targetAt(int index);
  int targetCount();
  // The screen's redraw request, called on the probing thread with the pinger's lock held; once
  // clearCallback has returned it never runs again.
  void setCallback(Callback callback);
  void clearCallback();
  // Calls the callback now (when one is set).
  void notifyRound();
  // One round: the socket made when missing, due probes sent, every waiting echo taken in, and the
  // callback called when there is news (at most every 500 ms) or every 5 s all the same. Never blocks.
  void poll();

 private:
  void sendDueProbes(uint32_t now);
  bool takeEcho(const uint8_t* data, size_t size, uint32_t from, uint32_t now);

  std::mutex m_lock;
  uint16_t m_port;
  int m_socket = -1;
  std::deque<ShardPingTarget> m_targets;  // a deque: targets never move once handed out
  Callback m_callback = nullptr;
  uint32_t m_lastCallback = 0;
};

// Starts a new pinger (stopping the previous one) with no targets, probing on its own thread at the
// lowest priority.
void StartShardPinger(uint16_t port = kShardPingPort);
// Stops the thread and frees the pinger; GetShardPinger then answers null.
void StopShardPinger();
// The running pinger, or null.
ShardPinger* GetShardPinger();
