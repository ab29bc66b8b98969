#include "datagen/creation_art.h"

#include <string>

#include "datagen/gump_art.h"

namespace datagen {
namespace {

// A rectangle of colour at (x, y) inside a w x h picture; the rest transparent.
IndexedRecord Region(int w, int h, int x, int y, int rw, int rh, uint16_t colour) {
  AsciiArt art;
  art.legend['#'] = colour;
  for (int row = 0; row < h; ++row) {
    std::string line(static_cast<size_t>(w), '.');
    for (int col = 0; col < w; ++col) {
      if (col >= x && col < x + rw && row >= y && row < y + rh) line[size_t(col)] = '#';
    }
    art.rows.push_back(line);
  }
  return GumpArtRecord(art);
}

void CreationButton(std::map<uint32_t, IndexedRecord>& arts, uint32_t first, int w, int h, uint16_t colour) {
  arts[first] = BlockRecord(w, h, colour);
  arts[first + 1] = BlockRecord(w, h, static_cast<uint16_t>(colour | 0x4210));
  arts[first + 2] = BlockRecord(w, h, static_cast<uint16_t>((colour >> 1) & 0x3DEF));
}

}  // namespace

std::map<uint32_t, IndexedRecord> CreationGumpArt() {
  std::map<uint32_t, IndexedRecord> arts;
  arts[1260] = BlockRecord(8, 8, 0x0C63);
  // The map of start towns, its markers (plain and chosen) and the title art of the screens.
  arts[5528] = BlockRecord(kStartMapWidth, kStartMapHeight, kStartMapColour);
  arts[1209] = BlockRecord(8, 8, 0x6318);
  arts[1210] = BlockRecord(8, 8, 0x7C00);
  arts[1419] = BlockRecord(214, 40, 0x2D6B);
  arts[5545] = BlockRecord(178, 30, 0x1234);
  arts[5546] = BlockRecord(160, 20, 0x3333);
  // The profession buttons' pictures: custom (5504, pressed 5505 and 5506) and a category's.
  arts[5504] = BlockRecord(60, 60, 0x0270);
  arts[5505] = BlockRecord(60, 60, 0x0138);
  arts[5506] = BlockRecord(60, 60, 0x0138);
  arts[5571] = BlockRecord(60, 60, 0x4E00);
  arts[5572] = BlockRecord(60, 60, 0x2700);
  // The frames of the appearance screen and the editor (a nine-piece set; its centre 3604 is the
  // main menu's backdrop tile, among the screens' pictures).
  const int w[9] = {6, 12, 6, 6, 12, 6, 6, 12, 6};
  const int h[9] = {6, 6, 6, 12, 12, 12, 6, 6, 6};
  for (uint32_t i = 0; i < 9; ++i) {
    if (i != 4) arts[3600 + i] = BlockRecord(w[i], h[i], static_cast<uint16_t>(0x18C6 + i));
  }
  // Labels and marks of sex and race; the radio marks chosen (1895) and not (1896).
  CreationButton(arts, 1794, 60, 16, 0x0210);  // human
  CreationButton(arts, 1797, 60, 16, 0x0218);  // elf
  CreationButton(arts, 1805, 60, 16, 0x4008);  // female
  CreationButton(arts, 1808, 60, 16, 0x0808);  // male
  arts[1895] = BlockRecord(14, 14, 0x7FE0);
  arts[1896] = BlockRecord(14, 14, 0x294A);
  // Decorations of the preview.
  arts[1800] = BlockRecord(4, 4, 0x1111);
  arts[1897] = BlockRecord(12, 6, 0x2222);
  // The name field (210 x 30 at 250, 63) has no art of its own; the appearance screen's own
  // decorations around it mark it: a plate above it that says "Name" (1801 at 280, 53, its word
  // printed with the buttons'), the ends of a bracket beside it (1802 at 240, 73 and 1804 at 463,
  // 73) and a line under its text joining them (1803 from 247, 73), below the caret's row.
  arts[1801] = BlockRecord(kNamePlateWidth, kNamePlateHeight, 0x0C63);
  {
    // The bracket's left end, its foot reaching the line at x 247.
    AsciiArt end;
    end.legend['#'] = kNameMarkColour;
    for (int row = 0; row < kNameBracketHeight; ++row) end.rows.push_back(row < kNameBracketHeight - 2 ? "###...." : "#######");
    arts[1802] = GumpArtRecord(end);
  }
  arts[1803] = Region(216, kNameBracketHeight, 0, kNameBracketHeight - 2, 216, 2, kNameMarkColour);
  arts[1804] = Region(3, kNameBracketHeight, 0, 0, 3, kNameBracketHeight, kNameMarkColour);
  // The figures (human and elf, male and female) and the parts drawn over them: underwear, clothes,
  // hair and facial hair, each grey in its own region.
  for (uint32_t id : {1888u, 1889u, 1893u, 1894u}) arts[id] = Region(kFigureWidth, kFigureHeight, 0, 0, 60, 200, kFigureGrey);
  arts[1890] = Region(kFigureWidth, kFigureHeight, 15, 110, 30, 10, kFigureGrey);
  arts[1891] = Region(kFigureWidth, kFigureHeight, 15, 110, 30, 10, kFigureGrey);
  for (uint32_t id : {1848u, 1892u}) arts[id] = Region(kFigureWidth, kFigureHeight, 10, 120, 40, 70, kFigureGrey);
  for (uint32_t id : {1812u, 1849u}) arts[id] = Region(kFigureWidth, kFigureHeight, 5, 65, 50, 45, kFigureGrey);
  for (uint32_t id = 1774; id <= 1793; ++id) arts[id] = Region(kFigureWidth, kFigureHeight, 20, 0, 20, 15, kFigureGrey);
  for (uint32_t id = 1836; id <= 1847; ++id) arts[id] = Region(kFigureWidth, kFigureHeight, 20, 0, 20, 15, kFigureGrey);
  for (uint32_t id = 1870; id <= 1880; ++id) arts[id] = Region(kFigureWidth, kFigureHeight, 20, 0, 20, 15, kFigureGrey);
  for (uint32_t id = 1881; id <= 1887; ++id) arts[id] = Region(kFigureWidth, kFigureHeight, 22, 50, 16, 10, kFigureGrey);
  return arts;
}

}  // namespace datagen
