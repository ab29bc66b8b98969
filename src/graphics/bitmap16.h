// An in-memory 16-bit image: width, height and the pixels row by row from the top. Gumps keep their
// drawing surfaces in these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Bitmap16 {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint16_t> pixels;  // width * height, rows one after the other

  Bitmap16() = default;
  Bitmap16(uint16_t w, uint16_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  // Makes it w x h and cleared, keeping the memory it holds (a picture drawn again and again).
  void reset(uint16_t w, uint16_t h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h, 0);
  }
};
