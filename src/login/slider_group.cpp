/*
 * Keeps three linked sliders at a fixed total when one of them is moved. A notification clamps the
 * new value, rebalances the other two and records the id, with thumb positions recomputed from the
 * values. The starting values are taken as given and are not rebalanced.
 */
#include "login/slider_group.h"

#include <algorithm>

int SliderThumbX(int value, int maximum, int thumbWidth) {
  // Avoids dividing by zero. Otherwise a thumb 8 wide at value 30 of 60 gets 88 * 30 / 60 = 44.
  if (maximum <= 0) return 0;
  return (96 - thumbWidth) * value / maximum;
}

SliderGroup::SliderGroup(int total, int eventCode, std::vector<GroupSlider> sliders, int thumbWidth)
    : m_total(total), m_minimumSum(total), m_eventCode(eventCode), m_thumbWidth(thumbWidth),
      m_sliders(std::move(sliders)) {
  for (GroupSlider& s : m_sliders) placeThumb(s);
}

GroupSlider* SliderGroup::slider(int id) {
  for (GroupSlider& s : m_sliders) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

void SliderGroup::notify(int id, int value) {
  GroupSlider* moved = slider(id);
  if (moved == nullptr) return;
  moved->value = std::clamp(value, moved->minimum, moved->maximum);
  placeThumb(*moved);
  RebalanceSliders(id);
  m_lastChanged = id;
}

void SliderGroup::RebalanceSliders(int movedId) {
  if (m_sliders.size() != 3 || slider(movedId) == nullptr) return;
  GroupSlider* others[2];
  int n = 0;
  // The ids must be distinct, or fewer than two pointers are filled.
  for (GroupSlider& s : m_sliders) {
    if (s.id != movedId) others[n++] = &s;
  }
  GroupSlider& o1 = *others[0];
  GroupSlider& o2 = *others[1];
  const int lo = o1.minimum;
  const int hi = o1.maximum;
  auto sum = [this] {
    int total = 0;
    for (const GroupSlider& s : m_sliders) total += s.value;
    return total;
  };
  for (int pass = 0; pass < 2; ++pass) {
    const int excess = sum() - m_total;
    if (excess == 0) continue;
    int a = excess / 2;
    int b = excess - a;
    const int c1 = o1.value;
    const int c2 = o2.value;
    // What one slider cannot give passes to the other. With total 80, range 10 to 60 and values 55
    // (moved), 12 and 30, the excess 17 splits into 8 and 9; the first can give only 2, so the
    // second gives 15, and they end at 10 and 15.
    if (c1 - a < lo) { b += a - (c1 - lo); a = c1 - lo; }
    if (c2 - b < lo) { a += b - (c2 - lo); b = c2 - lo; }
    if (c1 - a > hi) { b += a - (c1 - hi); a = c1 - hi; }
    if (c2 - b > hi) { a += b - (c2 - hi); b = c2 - hi; }
    o1.value = std::clamp(c1 - a, o1.minimum, o1.maximum);
    o2.value = std::clamp(c2 - b, o2.minimum, o2.maximum);
    placeThumb(o1);
    placeThumb(o2);
  }
  const int total = sum();
  if (total < m_minimumSum) {
    // A shortfall left after both passes goes whole to the first slider with room for it; if
    // neither has room, the sum stays short.
    const int deficit = m_minimumSum - total;
    for (GroupSlider* o : {&o1, &o2}) {
      if (o->maximum - o->value >= deficit) {
        o->value = std::clamp(o->value + deficit, o->minimum, o->maximum);
        break;
      }
    }
  }
  for (GroupSlider& s : m_sliders) placeThumb(s);
}
