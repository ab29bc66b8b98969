/*
 * Keeps followed addresses in a global ring whose write slot comes from a running count, and bumps
 * a counter on each add or clear so that callers can notice a change by comparing numbers.
 */
#include "gump/web_history.h"

#include "base/strings.h"

std::u16string g_webHistory[kWebHistoryMax];
int g_webHistoryCount = 0;
int g_webHistoryPosition = -1;

namespace {
uint64_t g_changes = 0;
}  // namespace

uint64_t WebHistoryChanges() { return g_changes; }

void AddWebHistory(const std::u16string& address) {
  // The count is not wrapped: 499 gives slot 499 and 500 gives slot 0 again.
  const int slot = g_webHistoryCount % kWebHistoryMax;
  g_webHistory[slot] = address;
  g_webHistoryPosition = g_webHistoryCount - 1;
  ++g_webHistoryCount;
  ++g_changes;
}

bool IsInWebHistory(const std::u16string& address) {
  // The count runs on past 500, so it is capped to the slots that exist.
  const int held = g_webHistoryCount < kWebHistoryMax ? g_webHistoryCount : kWebHistoryMax;
  for (int i = 0; i < held; ++i) {
    if (g_webHistory[i].size() == address.size() && CompareWideNoCase(g_webHistory[i].c_str(), address.c_str()) == 0)
      return true;
  }
  return false;
}

void ClearWebHistory() {
  for (std::u16string& entry : g_webHistory) entry.clear();
  g_webHistoryCount = 0;
  g_webHistoryPosition = -1;
  ++g_changes;
}
