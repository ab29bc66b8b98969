// The 39 cursor arts 24659-24697 (static art entries of "art.mul"): direction arrows, pointers, a
// target, a wait sign and a few plain marks, in war colours (24659-24681) and peace colours
// (24682-24697). Each carries its hot spot as the colour 0x3E0: in the top row (the first run starts
// at column 0 and the mark is at the hot spot's x) and in the left column (at the hot spot's y).
#pragma once

#include <cstdint>

#include "datagen/art.h"

namespace datagen {

constexpr uint32_t kFirstCursorArtId = 24659;
constexpr int kCursorArtTotal = 39;
constexpr uint16_t kCursorMarkColor = 0x03E0;

struct CursorArt {
  AsciiArt art;
  int hotSpotX;
  int hotSpotY;
};

// The art of cursor art id 24659 + index (index 0..38).
CursorArt MakeCursorArt(int index);
// Adds the 39 cursor arts to the art files.
void AddCursorArt(ArtFiles& files);

}  // namespace datagen
