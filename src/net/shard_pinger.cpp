#include "net/shard_pinger.h"

ShardPinger g_shardPinger;

void StartShardPinger() { g_shardPinger.targets.clear(); }
