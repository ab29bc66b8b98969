#include "net/shard_pinger.h"

ShardPinger g_shardPinger;

void ShardPinger::addTarget(uint32_t address, int row) {
  targets.push_back(address);
  rows.push_back(row);
  stats.emplace_back();
}

ShardPingTarget* ShardPinger::getTarget(int row) {
  if (row < 0) return nullptr;
  for (size_t i = 0; i < rows.size() && i < stats.size(); ++i) {
    if (rows[i] == row) return &stats[i];
  }
  return nullptr;
}

void ShardPinger::setCallback(Callback callback) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_callback = callback;
}

void ShardPinger::clearCallback() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_callback = nullptr;
}

void ShardPinger::notifyRound() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_callback) m_callback();
}

void StartShardPinger() {
  g_shardPinger.clearCallback();
  g_shardPinger.targets.clear();
  g_shardPinger.rows.clear();
  g_shardPinger.stats.clear();
  g_shardPinger.running = true;
}

void StopShardPinger() {
  g_shardPinger.clearCallback();
  g_shardPinger.running = false;
}

ShardPinger* GetShardPinger() { return g_shardPinger.running ? &g_shardPinger : nullptr; }
