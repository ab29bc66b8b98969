/*
 * Encodes pictures drawn as text into land and static art records and writes them with their
 * index. LegendColours turns characters into colours for the encoders; EncodeRleArt builds its
 * rows through EncodeRow, while EncodeLandArt stores a fixed diamond without runs. SampleArtFiles
 * fills one ArtFiles, first with its own pictures and then through the Add functions, and
 * WriteArtFiles turns that into index entries.
 */
#include "datagen/art.h"

#include "datagen/effect_art.h"

#include <algorithm>

#include "datagen/cursor_art.h"
#include "datagen/dataset.h"
#include "datagen/house_arts.h"
#include "datagen/index_data.h"
#include "datagen/world_art.h"

namespace datagen {

namespace {

// One row's runs: words of {x offset, count, pixels...} closed by an end marker.
void EncodeRow(const LegendColours& colours, const std::string& row, std::vector<uint16_t>& words) {
  size_t column = 0, afterLastRun = 0;
  while (column < row.size()) {
    if (row[column] == '.') {
      ++column;
      continue;
    }
    size_t start = column;
    while (column < row.size() && row[column] != '.') ++column;
    // The offset counts from the end of the previous run, not from the left edge: "#..#" gives 0,
    // 1, colour, 2, 1, colour, then the closing 0, 0.
    words.push_back(static_cast<uint16_t>(start - afterLastRun));
    words.push_back(static_cast<uint16_t>(column - start));
    for (size_t i = start; i < column; ++i) words.push_back(colours(row[i]));
    afterLastRun = column;
  }
  // Written for an empty or wholly transparent row too, so such a row is just this pair.
  words.push_back(0);
  words.push_back(0);
}

}  // namespace

LegendColours::LegendColours(const AsciiArt& art) {
  // The cast keeps the index in 0..255 where char is signed.
  for (const auto& [c, colour] : art.legend) m_colours[static_cast<unsigned char>(c)] = colour;
}

size_t AsciiArtWidth(const AsciiArt& art) {
  size_t width = 0;
  for (const std::string& row : art.rows) width = std::max(width, row.size());
  return width;
}

std::vector<uint8_t> EncodeRleArt(const AsciiArt& art) {
  const LegendColours colours(art);
  std::vector<uint16_t> runData;
  std::vector<uint16_t> lineStart;
  for (const std::string& row : art.rows) {
    // Counted in 16-bit words from the start of the run data: a first row ".##." takes six words,
    // so the second starts at 6. Starts past 65535 would wrap.
    lineStart.push_back(static_cast<uint16_t>(runData.size()));
    EncodeRow(colours, row, runData);
  }
  std::vector<uint8_t> out;
  out.reserve(8 + 2 * (lineStart.size() + runData.size()));
  PutU32(out, 0);
  PutU16(out, static_cast<uint16_t>(AsciiArtWidth(art)));
  PutU16(out, static_cast<uint16_t>(art.rows.size()));
  for (uint16_t start : lineStart) PutU16(out, start);
  for (uint16_t word : runData) PutU16(out, word);
  return out;
}

std::vector<uint16_t> AsciiArtPixels(const AsciiArt& art) {
  const LegendColours colours(art);
  size_t width = AsciiArtWidth(art);
  // The zero fill also covers the space right of rows shorter than the widest.
  std::vector<uint16_t> pixels(width * art.rows.size(), 0);
  for (size_t y = 0; y < art.rows.size(); ++y) {
    for (size_t x = 0; x < art.rows[y].size(); ++x) {
      if (art.rows[y][x] != '.') pixels[y * width + x] = colours(art.rows[y][x]);
    }
  }
  return pixels;
}

std::vector<uint8_t> EncodeLandArt(const AsciiArt& art) {
  const LegendColours colours(art);
  const std::string noRow;
  std::vector<uint8_t> out;
  out.reserve(2048);
  for (int r = 0; r < 44; ++r) {
    // Rows 0 and 43 give first 21 and width 2; rows 21 and 22 give first 0 and width 44.
    const int first = r <= 21 ? 21 - r : r - 22;
    const int width = r <= 21 ? 2 * r + 2 : 88 - 2 * r;
    const std::string& row = r < static_cast<int>(art.rows.size()) ? art.rows[r] : noRow;
    for (int column = first; column < first + width; ++column) {
      PutU16(out, column < static_cast<int>(row.size()) ? colours(row[column]) : 0);
    }
  }
  // The diamond holds 1012 pixels, or 2024 bytes, so this adds 24 zero bytes.
  out.resize(2048, 0);
  return out;
}

bool WriteArtFiles(const std::string& folder, const ArtFiles& files) {
  std::map<uint32_t, IndexedRecord> entries;
  for (const auto& [entry, bytes] : files.records) {
    if (bytes.empty()) continue;
    auto extra = files.extras.find(entry);
    // An entry with no extra listed gets 0; an extra whose entry has no bytes is dropped.
    entries[entry] = IndexedRecord{bytes, extra == files.extras.end() ? 0 : extra->second};
  }
  // Entries past the last record with bytes are still written, absent.
  if (!files.records.empty()) entries.try_emplace(files.records.rbegin()->first, IndexedRecord{});
  return WriteIndexedPair(folder, "artidx.mul", "art.mul", entries);
}

ArtFiles SampleArtFiles() {
  ArtFiles files;
  std::vector<uint8_t> land;
  for (int i = 0; i < 1024; ++i) PutU16(land, 0x2A0A);
  files.records[0] = land;
  // A grass diamond with a darker rim: every drawn edge of the tile shows.
  AsciiArt grass{{}, {{'g', 0x0280}, {'r', 0x0140}}};
  for (int y = 0; y < 44; ++y) {
    std::string row;
    // Inside the diamond x + y runs from 21 to 65, so the dark diagonals lie at 22, 33, 44 and 55.
    for (int x = 0; x < 44; ++x) row += (x == 0 || y == 0 || x == 43 || y == 43 || (x + y) % 11 == 0) ? 'r' : 'g';
    grass.rows.push_back(row);
  }
  files.records[3] = EncodeLandArt(grass);
  AsciiArt tree{{"..gg..", ".gggg.", "gggggg", "..bb..", "..bb.."}, {{'g', 0x0300}, {'b', 0x2885}}};
  AsciiArt rock{{".##.", "####", "#..#"}, {{'#', 0x4210}}};
  files.records[0x4000] = EncodeRleArt(rock);
  files.records[0x4001] = EncodeRleArt(tree);
  AddCursorArt(files);
  AddWorldArt(files);
  AddEffectArt(files);
  AddHousePieceArt(files);
  return files;
}

bool WriteSampleArt(const std::string& folder) { return WriteArtFiles(folder, SampleArtFiles()); }

}  // namespace datagen
