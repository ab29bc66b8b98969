/*
 * Turns pictures drawn as text into run-length records and gathers the data set's whole picture
 * map from separate drawing families. A picture passes through RowsOf, which cuts rows into runs,
 * and EncodeRunRows, which puts the row table before them; GumpArtRecord adds the size word. The
 * merged map is drawn once and kept, and both the copy handed to callers and the written files
 * come from it. Only the listing of writers draws the families again.
 */
#include "datagen/gump_art.h"
#include "datagen/skill_window_arts.h"

#include "datagen/effect_art.h"
#include "datagen/screen_art.h"

#include <algorithm>
#include <utility>

#include "datagen/board_arts.h"
#include "datagen/book_arts.h"
#include "datagen/button_words.h"
#include "datagen/control_arts.h"
#include "datagen/creation_art.h"
#include "datagen/house_arts.h"
#include "datagen/dataset.h"
#include "datagen/mahjong_art.h"
#include "datagen/options_arts.h"
#include "datagen/paperdoll_arts.h"
#include "datagen/radar_data.h"
#include "datagen/window_arts.h"
#include "datagen/world_window_arts.h"

namespace datagen {

namespace {

// A 16-bit colour cannot spill into the length half, but a length above 65535 would lose its high
// bits. Run(0x03E0, 1100) gives 0x044C03E0.
uint32_t Run(uint16_t colour, uint32_t length) { return length << 16 | colour; }

// Rows as run words; a row shorter than the picture is padded with a transparent run.
std::vector<std::vector<uint32_t>> RowsOf(const AsciiArt& art) {
  const LegendColours legend(art);
  // '.' is settled before the legend is asked, so it needs no legend entry.
  auto colourOf = [&legend](char c) { return c == '.' ? uint16_t{0} : legend(c); };
  const size_t width = AsciiArtWidth(art);
  std::vector<std::vector<uint32_t>> rows;
  rows.reserve(art.rows.size());
  for (const std::string& text : art.rows) {
    std::vector<uint32_t> runs;
    size_t column = 0;
    while (column < text.size()) {
      const uint16_t colour = colourOf(text[column]);
      // Colours are compared, not characters, so two legend letters of one colour share a run. The
      // first comparison always matches, so each pass moves on by at least one pixel.
      size_t end = column;
      while (end < text.size() && colourOf(text[end]) == colour) ++end;
      runs.push_back(Run(colour, static_cast<uint32_t>(end - column)));
      column = end;
    }
    // The padding stays a run of its own even after trailing dots: "##.." in a picture 6 wide
    // gives three runs of 2. An empty row becomes one transparent run of the full width.
    if (column < width) runs.push_back(Run(0, static_cast<uint32_t>(width - column)));
    rows.push_back(std::move(runs));
  }
  return rows;
}

// The record: the row table, then every row's runs.
std::vector<uint8_t> EncodeRunRows(const std::vector<std::vector<uint32_t>>& rows) {
  size_t words = rows.size();
  for (const auto& runs : rows) words += runs.size();
  std::vector<uint8_t> out;
  out.reserve(4 * words);
  // Row starts count words from the start of the record, so the first row begins right after the
  // table. Three rows of one run each get the table 3, 4, 5 in a record of 6 words.
  uint32_t word = static_cast<uint32_t>(rows.size());
  for (const auto& runs : rows) {
    PutU32(out, word);
    word += static_cast<uint32_t>(runs.size());
  }
  for (const auto& runs : rows) {
    for (uint32_t run : runs) PutU32(out, run);
  }
  return out;
}


}  // namespace

AsciiArt FramedBlockArt(int width, int height, int border, uint16_t colour) {
  AsciiArt art;
  art.legend['#'] = colour;
  for (int y = 0; y < height; ++y) {
    std::string row(static_cast<size_t>(width), '#');
    for (int x = 0; x < width; ++x) {
      // With border 0 no pixel matches and the block stays solid. A 40x30 block with border 3
      // keeps 34x24 drawn pixels.
      if (x < border || y < border || x >= width - border || y >= height - border) row[size_t(x)] = '.';
    }
    art.rows.push_back(row);
  }
  return art;
}

AsciiArt BlockArt(int width, int height, uint16_t colour) { return FramedBlockArt(width, height, 0, colour); }

// The shift halves all three 5-bit channels at once; 0x3DEF drops the bit each channel would pass
// to the top of its lower neighbour, and 0x0421 sets each channel's lowest bit. 0x7C00 becomes
// 0x3C21, and black becomes 0x0421.
uint16_t ButtonEdgeColour(uint16_t face) { return static_cast<uint16_t>(((face >> 1) & 0x3DEF) | 0x0421); }

AsciiArt ButtonFaceArt(int width, int height, uint16_t face, const std::vector<std::string>& mark, uint16_t ink) {
  AsciiArt art;
  art.legend['#'] = face;
  art.legend['+'] = ButtonEdgeColour(face);
  art.legend['*'] = ink;
  for (int y = 0; y < height; ++y) {
    std::string row(static_cast<size_t>(width), '#');
    for (int x = 0; x < width; ++x) {
      const bool edgeX = x == 0 || x == width - 1, edgeY = y == 0 || y == height - 1;
      // Corners are cut only when both sides exceed 4 pixels; smaller faces keep them in the edge
      // colour.
      if (edgeX || edgeY) row[static_cast<size_t>(x)] = edgeX && edgeY && width > 4 && height > 4 ? '.' : '+';
    }
    art.rows.push_back(row);
  }
  const int markHeight = static_cast<int>(mark.size());
  for (int my = 0; my < markHeight; ++my) {
    const std::string& line = mark[static_cast<size_t>(my)];
    // Each line is centred by its own length, so lines of unequal length shift against each other.
    // An odd spare pixel falls to the right or below: 5 columns on a face 20 wide start at 7.
    const int top = (height - markHeight) / 2, left = (width - static_cast<int>(line.size())) / 2;
    for (int mx = 0; mx < static_cast<int>(line.size()); ++mx) {
      const int x = left + mx, y = top + my;
      // The bounds keep the mark off the outline and also clip one larger than the face, whose
      // left or top can be negative.
      if (line[static_cast<size_t>(mx)] == '*' && x > 0 && y > 0 && x < width - 1 && y < height - 1)
        art.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '*';
    }
  }
  return art;
}

IndexedRecord BlockRecord(int width, int height, uint16_t colour) { return GumpArtRecord(BlockArt(width, height, colour)); }

std::vector<uint8_t> EncodeGumpArt(const AsciiArt& art) { return EncodeRunRows(RowsOf(art)); }

uint32_t GumpSizeExtra(uint32_t width, uint32_t height) { return width << 16 | (height & 0xFFFF); }

IndexedRecord GumpArtRecord(const AsciiArt& art) {
  // The width is the same AsciiArtWidth that RowsOf pads to, so every row's runs add up to the
  // size stated here.
  return IndexedRecord{EncodeGumpArt(art),
                       GumpSizeExtra(static_cast<uint32_t>(AsciiArtWidth(art)), static_cast<uint32_t>(art.rows.size()))};
}

IndexedRecord GumpWithZeroLengthRun(uint16_t left, uint16_t right) {
  // The runs still add up to the stated width, 2 + 0 + 2 = 4.
  return IndexedRecord{EncodeRunRows({{Run(left, 2), Run(0x7FFF, 0), Run(right, 2)}}), GumpSizeExtra(4, 1)};
}

IndexedRecord GumpWithRowTablePastRecord() {
  // Bytes 8 to 11 hold the third table entry, 5 before the change. Stored low byte first, it
  // becomes 255 in a record of only 6 words.
  std::vector<uint8_t> bytes = EncodeRunRows({{Run(0x001F, 2)}, {Run(0x001F, 2)}, {Run(0x001F, 2)}});
  // The third row's start points far past the record's last word.
  bytes[8] = 0xFF;
  bytes[9] = 0x00;
  return IndexedRecord{bytes, GumpSizeExtra(2, 3)};
}

IndexedRecord GumpWiderThanRowBuffer() {
  return IndexedRecord{EncodeRunRows({{Run(0x03E0, 1100)}, {Run(0x03E0, 1100)}}), GumpSizeExtra(1100, 2)};
}

bool WriteGumpFiles(const std::string& folder, const std::map<uint32_t, IndexedRecord>& records) {
  return WriteIndexedPair(folder, "gumpidx.mul", "gumpart.mul", records);
}

namespace {

// The data set's own pictures outside the families: containers, the options window's two and the
// fixtures the tests read.
void AddSampleFixtureGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // Container windows: the backpack (9) and a few chests and bags, each its own colour.
  arts[9] = GumpArtRecord(FramedBlockArt(144, 212, 2, 0x2885));
  arts[60] = GumpArtRecord(FramedBlockArt(200, 170, 2, 0x4A52));
  arts[61] = GumpArtRecord(FramedBlockArt(160, 150, 2, 0x3DEF));
  arts[62] = GumpArtRecord(FramedBlockArt(160, 160, 2, 0x2108));
  // The options window's two pictures.
  arts[5000] = GumpArtRecord(FramedBlockArt(500, 400, 0, 0x0C63));
  arts[5001] = GumpArtRecord(FramedBlockArt(500, 400, 0, 0x1084));
  // A small window with a see-through frame, shown by tests.
  arts[kSampleTestGump] = GumpArtRecord(FramedBlockArt(40, 30, 3, 0x7C00));
  arts[kSampleZeroRunGump] = GumpWithZeroLengthRun(0x001F, 0x03E0);
  arts[kSampleBadRowTableGump] = GumpWithRowTablePastRecord();
  arts[kSampleWideGump] = GumpWiderThanRowBuffer();
}

struct GumpArtFamily {
  const char* name;
  // A plain function pointer: the lambdas in the table convert to it only because they capture
  // nothing.
  void (*draw)(std::map<uint32_t, IndexedRecord>& arts);
};

// Each family of pictures, drawn apart from the others, so that a number two of them draw shows.
constexpr GumpArtFamily kGumpArtFamilies[] = {
    {"sample fixtures", AddSampleFixtureGumpArt},
    {"controls", AddControlGumpArt},
    {"windows", AddWindowGumpArt},
    {"skill and tips windows", AddSkillWindowGumpArt},
    {"mahjong", AddMahjongGumpArt},
    {"books", AddBookGumpArt},
    {"lightning", AddLightningGumpArt},
    {"radar", AddRadarGumpArt},
    {"options", AddOptionsGumpArt},
    {"paperdoll", AddPaperdollGumpArt},
    {"world windows", AddWorldWindowGumpArt},
    {"house design", AddHouseDesignGumpArt},
    {"front-end screens", [](std::map<uint32_t, IndexedRecord>& arts) { arts = ScreenGumpArt(); }},
    {"character creation", [](std::map<uint32_t, IndexedRecord>& arts) { arts = CreationGumpArt(); }},
    {"boards and pickers", AddBoardGumpArt},
};

std::map<uint32_t, IndexedRecord> DrawSampleGumpArt() {
  std::map<uint32_t, IndexedRecord> arts;
  for (const GumpArtFamily& family : kGumpArtFamilies) {
    // Each family needs an empty map of its own: the two lambda families assign the whole map and
    // would wipe out earlier pictures, and in a shared map a repeated number could be overwritten
    // unnoticed.
    std::map<uint32_t, IndexedRecord> drawn;
    family.draw(drawn);
    // merge moves over only the numbers that arts lacks, so whatever remains in drawn is a
    // duplicate. If an earlier family drew 9, a second 9 stays behind.
    arts.merge(drawn);
    // A number two families both drew is a picture written twice: the set is not made.
    if (!drawn.empty()) return {};
  }
  // Runs after the merge, so that it is handed the pictures of every family together.
  PrintButtonWords(arts);
  return arts;
}

// The pictures never change within a process and drawing them is most of a test fixture's set-up:
// they are drawn once.
const std::map<uint32_t, IndexedRecord>& DrawnSampleGumpArt() {
  // An empty result is kept as well: after a clash of numbers, every later call in the process
  // gets the empty map.
  static const std::map<uint32_t, IndexedRecord> arts = DrawSampleGumpArt();
  return arts;
}

}  // namespace

// Returns a copy, so a caller may change its map without touching the kept one.
std::map<uint32_t, IndexedRecord> SampleGumpArt() { return DrawnSampleGumpArt(); }

// Works from the families because the merged map does not record who drew a picture and is empty
// after a clash. A number drawn twice gets both names, in table order.
std::map<uint32_t, std::vector<std::string>> SampleGumpArtWriters() {
  std::map<uint32_t, std::vector<std::string>> writers;
  for (const GumpArtFamily& family : kGumpArtFamilies) {
    std::map<uint32_t, IndexedRecord> drawn;
    family.draw(drawn);
    for (const auto& entry : drawn) writers[entry.first].push_back(family.name);
  }
  return writers;
}

bool WriteSampleGumpArt(const std::string& folder) {
  const std::map<uint32_t, IndexedRecord>& arts = DrawnSampleGumpArt();
  // The empty map that marks a clash is reported as failure before any file is written.
  return !arts.empty() && WriteGumpFiles(folder, arts);
}

}  // namespace datagen
