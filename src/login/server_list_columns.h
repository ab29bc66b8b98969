// What the server list shows beside its rows: the three display orders of the server table, the
// latency and loss texts each row carries from the shard pinger, and the three column headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

// The display order of the server table by a key (smaller first, the earliest of equal keys first);
// rows whose time-zone byte is 50 are never moved forward, so they gather after the others. By
// latency only rows the pinger probes are candidates (a row without replies weighs 999999), and
// without a pinger the table order stays.
enum class ServerSortKey { TimeZoneDistance, Fullness, Latency };
std::vector<int> ServerDisplayOrder(ServerSortKey key);

// One row as the list shows it.
struct ServerListEntry {
  uint32_t id;
  std::string name;
  int value;
  std::string latency;  // "-" until a reply came
  std::string loss;     // "-" until a probe went out, and at total loss
};
ServerListEntry MakeServerListEntry(int row);

// A header over a column: a localised text in a Unicode font, in colour 1 of the hue.
class ColumnHeader : public Gump {
 public:
  ColumnHeader(int x, int y, const std::u16string& text, int font, int hue);
  void draw(const Rect& clip) override;
  bool hitTest(int, int) override { return false; }
  const std::u16string& text() const { return m_text; }
  int font;
  int hue;

 private:
  std::u16string m_text;
};
// Adds the three headers (name, latency, loss) to the server list.
void AddServerListHeaders(Gump* screen);
