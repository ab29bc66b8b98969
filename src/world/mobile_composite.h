// How a humanoid mobile seated on a chair or bench is drawn and picked: its body and equipment
// frames are composed into a 64 x 128 buffer, which is copied to the screen through a table per
// facing pair that bends the standing figure into a seated one; a seat with a back has the back
// drawn again over the sitter.
#pragma once

#include <cstdint>

#include "graphics/rect.h"

class Mobile;
struct AnimFrameHolder;

// A seat: the facings that sit on it (bit 1 facing 0, 2 facing 2, 4 facing 4, 8 facing 6; 0x10 only in
// a special case), how far the sitter moves down (A for facings other than 0 and 6, B for those) and
// how much of the seat's back is drawn over the sitter.
struct SeatRecord {
  uint16_t graphic;
  uint8_t mask;
  int8_t offsetA, offsetB;
  uint8_t back;
};
constexpr uint8_t kSeatSpecialCase = 0x10;

// The row of a seat graphic, or -1; and the row itself (null outside the table).
int FindSeatIndex(int graphic);
const SeatRecord* SeatAt(int index);

class MobileComposite {
 public:
  static constexpr int kWidth = 64, kHeight = 128;
  // Row r of the buffer holds frame y = r - kAnchorRow, column c holds x = c - kAnchorColumn.
  static constexpr int kAnchorRow = 80, kAnchorColumn = 32;

  void clear();
  // Composes one frame: hue word (number in the low 14 bits, 0x8000 hues only grey colours).
  void addFrame(uint32_t hueWord, const AnimFrameHolder& frame);
  // Copies the buffer through the facing's table into the blit target, then redraws the seat's back.
  void draw(const Mobile& sitter);
  // The composed pixel shown at a game-window pixel (0 outside or transparent).
  uint16_t pixelAt(int windowX, int windowY) const;

  int seatIndex = -1;
  Rect clip{0, 0, 0, 0};
  uint16_t pixels[kWidth * kHeight] = {};
  int left = 0, top = 0;  // game-window pixels of the buffer's top-left corner
  bool mirrored = false;
  int facing = 0;

 private:
  int seatDrop() const;
};
extern MobileComposite g_mobileComposite;

// The buffer position shown at displayed row and column for a facing pair (facing >> 1).
int CompositeSourceIndex(int facingPair, int row, int column);

// True when the mobile is drawn seated; the seat's row is kept in the composite.
bool UsesMobileComposite(const Mobile& mobile);
// The facing nearest to the asked one that a seat mask allows (d, d+1, d-1, ... d-3; else d-4).
int NearestAnimDirection(int facing, int seatMask);
// With the composite's current seat.
int NearestAnimDirection(int facing);

// The seated pose of a body: its animation file kind (0 "anim.mul", 1..4 anim2..anim5), index and
// frame 0. Bodies go through the substitution table first; 402/403/607/608 use 400/401/605/606.
struct SeatedPose {
  int fileKind = 0;
  int animIndex = 0;
  int frame = 0;
};
SeatedPose RemapAnimBody(int body, int facing);
