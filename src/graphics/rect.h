// Rectangles of the drawing code: every clip, dirty and screen rectangle. Right and bottom are
// exclusive, so a point lies inside when left <= x < right and top <= y < bottom.
#pragma once

#include <cstdint>

struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;

  bool isEmpty() const { return right <= left || bottom <= top; }
  bool overlaps(const Rect& other) const {
    return other.left < right && left < other.right && other.top < bottom && top < other.bottom;
  }
  // The part of this rectangle inside `bounds` (empty when they do not overlap): a clip a layout
  // fixes, cut to the picture it draws into.
  Rect within(const Rect& bounds) const {
    return {left > bounds.left ? left : bounds.left, top > bounds.top ? top : bounds.top,
            right < bounds.right ? right : bounds.right, bottom < bounds.bottom ? bottom : bounds.bottom};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};
