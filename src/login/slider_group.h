// Slider groups of the custom profession: three sliders whose values keep a fixed sum (stats 80,
// skills 100). The group holds the values; the screen mirrors them into its slider controls.
#pragma once

#include <cstdint>
#include <vector>


struct GroupSlider {
  int id = 0;  // 1..3 stats, 4..6 skills
  int value = 0;
  int minimum = 0;
  int maximum = 0;
  int thumbX = 0;
};

// The thumb's x on a 96-pixel track for a value.
int SliderThumbX(int value, int maximum, int thumbWidth);

class SliderGroup {
 public:
  SliderGroup(int total, int eventCode, std::vector<GroupSlider> sliders, int thumbWidth);
  // A slider of the group was set to value by the user: rebalance, then remember it.
  void notify(int id, int value);
  // Keeps the group's sum: the moved slider keeps its value, the other two take the difference.
  void RebalanceSliders(int movedId);
  GroupSlider* slider(int id);
  const std::vector<GroupSlider>& sliders() const { return m_sliders; }
  int total() const { return m_total; }
  int eventCode() const { return m_eventCode; }
  int lastChanged() const { return m_lastChanged; }

 private:
  void placeThumb(GroupSlider& s) const { s.thumbX = SliderThumbX(s.value, s.maximum, m_thumbWidth); }
  int m_total;
  int m_minimumSum;
  int m_eventCode;
  int m_lastChanged = 0;
  int m_thumbWidth;
  std::vector<GroupSlider> m_sliders;
};
