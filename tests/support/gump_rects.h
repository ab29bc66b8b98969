// Window pictures for tests: each listed gump art served as a filled rectangle of its own size and
// colour (an optional transparent hole), every other art missing. Item art is left to the caller, or
// served as one filled square of a given side for every item.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace testsupport {

struct GumpRect {
  int width = 0, height = 0;
  uint16_t colour = 0x7FFF;
  // A transparent rectangle inside the picture (left, top, right, bottom), none when empty.
  int holeLeft = 0, holeTop = 0, holeRight = 0, holeBottom = 0;
};

class GumpRectArt {
 public:
  explicit GumpRectArt(std::map<int, GumpRect> arts, int itemSide = 0, uint16_t itemColour = 0x7C00);
  ~GumpRectArt();
  GumpRectArt(const GumpRectArt&) = delete;
  GumpRectArt& operator=(const GumpRectArt&) = delete;

 private:
  std::map<int, GumpRect> m_arts;
  std::map<int, std::vector<uint8_t>> m_records;
  std::vector<uint8_t> m_itemSquare;
};

}  // namespace testsupport
