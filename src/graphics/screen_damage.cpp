/*
 * Collects the screen areas to redraw as a short list in which no two rectangles overlap. Each
 * added one is cut to the size given at clear, merged with those it touches on, then listed;
 * before clear the size is 0 x 0 and everything is dropped.
 */
#include "graphics/screen_damage.h"

#include <algorithm>

namespace {

Rect Union(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

void ScreenDamage::clear(int32_t width, int32_t height) {
  m_rects.clear();
  m_width = width;
  m_height = height;
}

void ScreenDamage::add(const Rect& rect) {
  Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, m_width), std::min(rect.bottom, m_height)};
  if (r.isEmpty()) return;
  // A rectangle that overlaps listed ones takes them in, and may then overlap others.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
      if (!m_rects[i].overlaps(r)) continue;
      r = Union(r, m_rects[i]);
      m_rects.erase(m_rects.begin() + static_cast<ptrdiff_t>(i));
      grew = true;
      // The erase shifted the list and r has grown, so the search starts again from the first
      // entry.
      break;
    }
  }
  m_rects.push_back(r);
  // The 17th rectangle folds the list into one bounding rectangle.
  if (m_rects.size() > kMostRects) {
    Rect all = m_rects.front();
    for (const Rect& listed : m_rects) all = Union(all, listed);
    m_rects.assign(1, all);
  }
}

// Several rectangles that together tile the screen still answer false.
bool ScreenDamage::coversWholeScreen() const {
  return m_rects.size() == 1 && m_rects[0] == Rect{0, 0, m_width, m_height};
}

int64_t ScreenDamage::area() const {
  int64_t total = 0;
  for (const Rect& r : m_rects) total += int64_t{r.right - r.left} * (r.bottom - r.top);
  return total;
}
