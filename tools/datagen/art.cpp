#include "datagen/art.h"

#include "datagen/effect_art.h"

#include <algorithm>

#include "datagen/cursor_art.h"
#include "datagen/dataset.h"
#include "datagen/house_arts.h"
#include "datagen/world_art.h"

namespace datagen {

namespace {

uint16_t PixelOf(const AsciiArt& art, char c) {
  auto found = art.legend.find(c);
  return found == art.legend.end() ? 0 : found->second;
}

// One row's runs: words of {x offset, count, pixels...} closed by an end marker.
std::vector<uint16_t> EncodeRow(const AsciiArt& art, const std::string& row) {
  std::vector<uint16_t> words;
  size_t column = 0, afterLastRun = 0;
  while (column < row.size()) {
    if (row[column] == '.') {
      ++column;
      continue;
    }
    size_t start = column;
    while (column < row.size() && row[column] != '.') ++column;
    words.push_back(static_cast<uint16_t>(start - afterLastRun));
    words.push_back(static_cast<uint16_t>(column - start));
    for (size_t i = start; i < column; ++i) words.push_back(PixelOf(art, row[i]));
    afterLastRun = column;
  }
  words.push_back(0);
  words.push_back(0);
  return words;
}

size_t ArtWidth(const AsciiArt& art) {
  size_t width = 0;
  for (const std::string& row : art.rows) width = std::max(width, row.size());
  return width;
}

}  // namespace

std::vector<uint8_t> EncodeRleArt(const AsciiArt& art) {
  std::vector<uint16_t> runData;
  std::vector<uint16_t> lineStart;
  for (const std::string& row : art.rows) {
    lineStart.push_back(static_cast<uint16_t>(runData.size()));
    std::vector<uint16_t> words = EncodeRow(art, row);
    runData.insert(runData.end(), words.begin(), words.end());
  }
  std::vector<uint8_t> out;
  PutU32(out, 0);
  PutU16(out, static_cast<uint16_t>(ArtWidth(art)));
  PutU16(out, static_cast<uint16_t>(art.rows.size()));
  for (uint16_t start : lineStart) PutU16(out, start);
  for (uint16_t word : runData) PutU16(out, word);
  return out;
}

std::vector<uint16_t> AsciiArtPixels(const AsciiArt& art) {
  size_t width = ArtWidth(art);
  std::vector<uint16_t> pixels(width * art.rows.size(), 0);
  for (size_t y = 0; y < art.rows.size(); ++y) {
    for (size_t x = 0; x < art.rows[y].size(); ++x) {
      if (art.rows[y][x] != '.') pixels[y * width + x] = PixelOf(art, art.rows[y][x]);
    }
  }
  return pixels;
}

std::vector<uint8_t> EncodeLandArt(const AsciiArt& art) {
  std::vector<uint8_t> out;
  for (int r = 0; r < 44; ++r) {
    const int first = r <= 21 ? 21 - r : r - 22;
    const int width = r <= 21 ? 2 * r + 2 : 88 - 2 * r;
    const std::string row = r < static_cast<int>(art.rows.size()) ? art.rows[r] : std::string();
    for (int column = first; column < first + width; ++column) {
      PutU16(out, column < static_cast<int>(row.size()) ? PixelOf(art, row[column]) : 0);
    }
  }
  out.resize(2048, 0);
  return out;
}

bool WriteArtFiles(const std::string& folder, const ArtFiles& files) {
  std::vector<uint8_t> index, data;
  uint32_t count = files.records.empty() ? 0 : files.records.rbegin()->first + 1;
  for (uint32_t entry = 0; entry < count; ++entry) {
    auto found = files.records.find(entry);
    auto extra = files.extras.find(entry);
    if (found == files.records.end() || found->second.empty()) {
      PutU32(index, 0xFFFFFFFFu);
      PutU32(index, 0);
      PutU32(index, 0);
      continue;
    }
    PutU32(index, static_cast<uint32_t>(data.size()));
    PutU32(index, static_cast<uint32_t>(found->second.size()));
    PutU32(index, extra == files.extras.end() ? 0 : extra->second);
    data.insert(data.end(), found->second.begin(), found->second.end());
  }
  return WriteFile(folder, "artidx.mul", index) && WriteFile(folder, "art.mul", data);
}

bool WriteSampleArt(const std::string& folder) {
  ArtFiles files;
  std::vector<uint8_t> land;
  for (int i = 0; i < 1024; ++i) PutU16(land, 0x2A0A);
  files.records[0] = land;
  // A grass diamond with a darker rim: every drawn edge of the tile shows.
  AsciiArt grass{{}, {{'g', 0x0280}, {'r', 0x0140}}};
  for (int y = 0; y < 44; ++y) {
    std::string row;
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
  return WriteArtFiles(folder, files);
}

}  // namespace datagen
