// The round-trip probes to the listed game servers that the server list screen shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// What the probes of one server have found. The probing thread writes the counters while the
// screen reads them, so each is atomic.
struct ShardPingTarget {
  std::atomic<uint32_t> probes{0};
  std::atomic<uint32_t> replies{0};
  std::atomic<uint32_t> averageMs{0};
};

class ShardPinger {
 public:
  using Callback = void (*)();
  // The server of the table row (its position in the last server list) at the address.
  void addTarget(uint32_t address, int row = -1);
  // The target of a table row, or null when the row has none.
  ShardPingTarget* getTarget(int row);
  // Called after each round of probes; cleared under the pinger's lock, so once clearCallback has
  // returned the callback never runs again.
  void setCallback(Callback callback);
  void clearCallback();
  // The probing side's report that a round is done.
  void notifyRound();

  std::vector<uint32_t> targets;  // network byte order, as listed
  std::vector<int> rows;
  std::deque<ShardPingTarget> stats;  // a deque: targets never move once handed out
  bool running = false;

 private:
  std::mutex m_lock;
  Callback m_callback = nullptr;
};
extern ShardPinger g_shardPinger;

// Starts probing afresh (forgets the previous list's targets).
void StartShardPinger();
// Stops probing and forgets the callback.
void StopShardPinger();
// The running pinger, or null.
ShardPinger* GetShardPinger();
