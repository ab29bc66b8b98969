// The parts of the screen a frame must draw again: rectangles in screen coordinates, kept apart
// (two that overlap become their bounding rectangle), so that no pixel is drawn twice in one frame,
// which would blend a see-through window over itself. Beyond a handful they fold into one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/rect.h"

class ScreenDamage {
 public:
  // Adds a rectangle, cut to the screen (the width and height given at clear).
  void add(const Rect& rect);
  // Forgets every rectangle; the screen is width x height.
  void clear(int32_t width, int32_t height);
  // The whole screen.
  void addWhole() { add(Rect{0, 0, m_width, m_height}); }
  const std::vector<Rect>& rects() const { return m_rects; }
  bool empty() const { return m_rects.empty(); }
  bool coversWholeScreen() const;
  // The pixels the rectangles hold.
  int64_t area() const;

 private:
  static constexpr size_t kMostRects = 16;
  std::vector<Rect> m_rects;
  int32_t m_width = 0;
  int32_t m_height = 0;
};
