/*
 * Turns the global server table into what the list displays: an order of rows, the texts of one
 * row and the column titles. The table itself is not rearranged; sorting yields indexes into it,
 * which are the row numbers the entry builder takes. Latency and loss come from the shard pinger's
 * counters, and without a pinger or a target they stay dashes.
 */
#include "login/server_list_columns.h"

#include <cstdio>

#include "graphics/hues.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "l10n/cliloc.h"
#include "login/login_messages.h"
#include "login/screens.h"
#include "net/shard_pinger.h"

namespace {

constexpr int kNeverForwardZone = 50;
constexpr uint32_t kNoReplyLatency = 999999;

// The bounds tests come first, so the name is read only for an index inside both the row count and
// the vector.
bool Listed(int row) {
  return row >= 0 && row < g_serverTable.count && size_t(row) < g_serverTable.names.size() &&
         !g_serverTable.names[size_t(row)].empty();
}

}  // namespace

std::vector<int> ServerDisplayOrder(ServerSortKey key) {
  // A row the server sent without a name names no server: it is not shown.
  std::vector<int> order;
  for (int i = 0; i < g_serverTable.count; ++i) {
    if (Listed(i)) order.push_back(i);
  }
  ShardPinger* pinger = GetShardPinger();
  if (key == ServerSortKey::Latency && !pinger) return order;
  // Rows refused here are never picked as best; they move only when a swap puts a better row in
  // their place.
  auto candidate = [&](int row) {
    if (g_serverTable.timeZones[size_t(row)] == kNeverForwardZone) return false;
    return key != ServerSortKey::Latency || pinger->getTarget(row) != nullptr;
  };
  auto keyOf = [&](int row) -> uint32_t {
    switch (key) {
      case ServerSortKey::Fullness: return g_serverTable.percentFull[size_t(row)];
      case ServerSortKey::Latency: {
        // keyOf runs only on rows that candidate accepted, so the target is not null here.
        const ShardPingTarget* target = pinger->getTarget(row);
        return target->replies.load() > 0 ? target->averageMs.load() : kNoReplyLatency;
      }
      default: return g_serverTable.distances[size_t(row)];
    }
  };
  const size_t shown = order.size();
  // A selection sort by swaps: fullness 30, 10, 20 in rows 0, 1, 2 gives the order 1, 0, 2 and
  // then 1, 2, 0. If best is still shown after the inner loop, no candidate is left from i on and
  // nothing moves.
  for (size_t i = 0; i + 1 < shown; ++i) {
    size_t best = shown;
    for (size_t j = i; j < shown; ++j) {
      if (!candidate(order[j])) continue;
      if (best == shown || keyOf(order[j]) < keyOf(order[best])) best = j;
    }
    if (best != shown) std::swap(order[i], order[best]);
  }
  return order;
}

ServerListEntry MakeServerListEntry(int row) {
  ServerListEntry entry{0, {}, 0, "-", "-"};
  if (!Listed(row)) return entry;
  entry.id = g_serverTable.ids[size_t(row)];
  entry.name = g_serverTable.names[size_t(row)];
  ShardPinger* pinger = GetShardPinger();
  const ShardPingTarget* target = pinger ? pinger->getTarget(row) : nullptr;
  if (!target) return entry;
  const uint32_t probes = target->probes.load(), replies = target->replies.load();
  char text[32];
  if (replies > 0) {
    std::snprintf(text, sizeof text, "%3.1ums", target->averageMs.load());
    entry.latency = text;
  }
  if (probes > 0) {
    // Ten probes with nine replies give 10. The cast keeps the ratio from being cut to a whole
    // number before it is scaled.
    const double loss = 100.0 - static_cast<double>(replies) / probes * 100.0;
    if (loss < 100.0) {
      std::snprintf(text, sizeof text, "%3.0f%%", loss);
      entry.loss = text;
    }
  }
  return entry;
}

ColumnHeader::ColumnHeader(int x_, int y_, const std::u16string& text, int font_, int hue_)
    : Gump(x_, y_, 0, nullptr, 1, 300, 30), font(font_), hue(hue_), m_text(text.substr(0, 30)) {
  m_typeName = "column header";
  tooltipTextId = -1;
  layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{300}, uint16_t{30});
  Bitmap16& picture = *layers[0].bitmap;
  // The Unicode font is shared state, so the previous one is put back after drawing.
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(font);
  // A hue outside the table and a table colour of 0 both fall back to 0x7FFF.
  const uint16_t colour = hue >= 0 && hue < kHueCount ? g_hueTable[hue].colors[1] : uint16_t{0x7FFF};
  DrawUnicodeText(picture.pixels.data(), picture.width, m_text.c_str(), 0, 0, colour ? colour : uint16_t{0x7FFF},
                  Rect{0, 0, picture.width, picture.height});
  SetUnicodeFont(savedFont);
}

void ColumnHeader::draw(const Rect& clip) { DrawTransparentWithChildren(this, clip); }

void AddServerListHeaders(Gump* screen) {
  struct Header {
    int x;
    uint32_t cliloc;
    int font;
    int hue;
  };
  static constexpr Header kHeaders[] = {{155, 1044579, 1, 88}, {400, 1044577, 1, 14}, {470, 1044578, 9, 995}};
  for (const Header& h : kHeaders) AddGump(new ColumnHeader(h.x, 70, GetCliloc(h.cliloc), h.font, h.hue), screen);
}
