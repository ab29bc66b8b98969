// "art.mul" and "artidx.mul": the art data and its index of 12-byte entries (offset, length, extra;
// offset -1 for an absent entry). Land tiles are entries 0..0x3FFF (raw 44x44 diamonds of 2048
// bytes), static art entries 0x4000 and up in the run-length format.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

// A picture drawn as text: one string per row, one character per pixel. '.' is a pixel no run
// covers (transparent); every other character is looked up in the legend.
struct AsciiArt {
  std::vector<std::string> rows;
  std::map<char, uint16_t> legend;
};

// The legend as a table by character: a picture's pixels are looked up without a search of the
// legend. A character the legend does not name is 0.
class LegendColours {
 public:
  explicit LegendColours(const AsciiArt& art);
  uint16_t operator()(char c) const { return m_colours[static_cast<unsigned char>(c)]; }

 private:
  std::array<uint16_t, 256> m_colours{};
};

// The picture's width: its longest row.
size_t AsciiArtWidth(const AsciiArt& art);

// The run-length record of the picture: flag, width, height, row starts, runs.
std::vector<uint8_t> EncodeRleArt(const AsciiArt& art);
// Pixels of the picture, row by row (0 where '.').
std::vector<uint16_t> AsciiArtPixels(const AsciiArt& art);

// A land tile's record from a 44x44 picture: only the diamond's pixels are stored (rows 0..21 hold
// 2r + 2 pixels from column 21 - r, rows 22..43 hold 88 - 2r from column r - 22), padded to 2048
// bytes. Characters outside the diamond are not used; '.' inside it is black.
std::vector<uint8_t> EncodeLandArt(const AsciiArt& art);

// Index entries by entry number; an entry with no bytes is written absent.
struct ArtFiles {
  std::map<uint32_t, std::vector<uint8_t>> records;
  std::map<uint32_t, uint32_t> extras;
};
// Writes "artidx.mul" (entries 0 .. the highest listed) and "art.mul".
bool WriteArtFiles(const std::string& folder, const ArtFiles& files);
// The data set's art: land tiles (0 plain, 3 a bordered diamond drawn as a picture) and a few static
// pictures.
ArtFiles SampleArtFiles();
bool WriteSampleArt(const std::string& folder);

}  // namespace datagen
