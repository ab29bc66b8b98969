// The round-trip probes to the listed game servers that the server list screen shows.
#pragma once

#include <cstdint>
#include <vector>

class ShardPinger {
 public:
  void addTarget(uint32_t address) { targets.push_back(address); }
  std::vector<uint32_t> targets;  // network byte order, as listed
};
extern ShardPinger g_shardPinger;

// Starts probing afresh (forgets the previous list's targets).
void StartShardPinger();
