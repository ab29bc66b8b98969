// The canvas the art blit tests draw on, and the picture of runs they draw.
#pragma once

#include <cstdint>

#include "datagen/art.h"

namespace blittest {

constexpr int kCanvasW = 20, kCanvasH = 12;
constexpr uint16_t kBackground = 0x5555;

// Runs of several lengths, transparent gaps between them, a transparent row and a black ('0') run.
inline datagen::AsciiArt GappedRunsPicture() {
  return datagen::AsciiArt{{"..ab..c", "0000...", ".......", "a.b.c.d", "abcdefg"},
                           {{'a', 0x7C00}, {'b', 0x03E0}, {'c', 0x001F}, {'d', 0x4210}, {'e', 0x1234},
                            {'f', 0x2345}, {'g', 0x3456}, {'0', 0}}};
}

}  // namespace blittest
