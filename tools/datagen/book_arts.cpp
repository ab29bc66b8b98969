#include "datagen/book_arts.h"

#include <string>
#include <vector>

#include "datagen/gump_art.h"

namespace datagen {

namespace {

// A flat block of one colour; with holes, a 6-pixel see-through square at each corner.
IndexedRecord BookBlock(int w, int h, uint16_t colour, bool holes) {
  AsciiArt art;
  art.legend['#'] = colour;
  for (int y = 0; y < h; ++y) {
    std::string row(static_cast<size_t>(w), '#');
    if (holes && (y < 6 || y >= h - 6)) {
      for (int x = 0; x < 6 && x < w; ++x) row[static_cast<size_t>(x)] = row[static_cast<size_t>(w - 1 - x)] = '.';
    }
    art.rows.push_back(row);
  }
  return GumpArtRecord(art);
}

}  // namespace

void AddBookGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // The written book: parchment, its corners darker.
  arts[510] = BookBlock(400, 230, 0x6F7B, true);
  arts[511] = BookBlock(30, 30, 0x4A52, false);
  arts[512] = BookBlock(30, 30, 0x4A52, false);
  // Spellbooks: type 1 (and every unknown type) brown, type 3 white, type 5 dark red; minimized forms.
  // The brown is dark enough for the circle titles' orange font ink to read on it.
  arts[2220] = BookBlock(380, 220, 0x24C3, true);
  arts[2234] = BookBlock(40, 40, 0x24C3, false);
  arts[11009] = BookBlock(380, 220, 0x6318, true);
  arts[11012] = BookBlock(40, 40, 0x6318, false);
  arts[11015] = BookBlock(380, 220, 0x4000, true);
  arts[11017] = BookBlock(40, 40, 0x4000, false);
  // Circle tabs, corners, bookmarks and the divider.
  for (uint32_t tab = 2225; tab <= 2232; ++tab) arts[tab] = BookBlock(24, 12, static_cast<uint16_t>(0x0400 * (tab - 2224)), false);
  arts[2235] = BookBlock(20, 20, 0x3DEF, false);
  arts[2236] = BookBlock(20, 20, 0x3DEF, false);
  for (uint32_t mark = 2221; mark <= 2224; ++mark) arts[mark] = BookBlock(10, 16, 0x7C00, false);
  arts[2101] = BookBlock(10, 2, 0x2108, false);
  // Spell icons of the first school (a spell id plus 2239), each its own blue.
  for (uint32_t icon = 2240; icon <= 2303; ++icon) arts[icon] = BookBlock(40, 40, static_cast<uint16_t>(0x0010 + (icon - 2240) % 16), false);
  // The ability book.
  arts[11010] = BookBlock(380, 220, 0x3126, true);
  arts[11013] = BookBlock(40, 40, 0x3126, false);
}

}  // namespace datagen
