// A map item's window with its course: a numbered chain of pins joined by lines over the map's art
// or, for art 5021, over the land overview. While the server allows plotting, the player appends,
// inserts, moves and removes pins with the mouse and clears the course; every edit is applied at
// once and sent to the server (message 0x56), which also edits the pins itself.
#pragma once

#include <cstdint>
#include <vector>

#include "gump/gump.h"

class ButtonGump;
class MapItem;

constexpr int kCourseMapLeft = 24, kCourseMapTop = 31;
constexpr int kCourseMaxPins = 50;
// Windows larger than this on either side are refused (a server size would otherwise allocate
// gigabytes).
constexpr int kCourseMaxWindowSide = 4096;

class CourseGump : public Gump {
 public:
  CourseGump(int art, MapItem* map, int x1, int y1, int x2, int y2, int mapWidth, int mapHeight);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  bool isCourseGump() const override { return true; }

  void renderMap();
  void togglePlotting();
  void clearPins();
  void setPlotting(bool on);
  void addPin(int x, int y);
  void beginPinDrag(int x, int y);
  bool insideMap(int x, int y) const;

  int art;
  uint32_t mapSerial;
  int x1, y1, x2, y2;
  int mapWidth, mapHeight;
  bool plotting = false;
  ButtonGump* plotButton = nullptr;
  ButtonGump* clearButton = nullptr;
  bool markerShown = false;
  int markerX = 0, markerY = 0;

 protected:
  void onDestroy() override;

 private:
  struct Neighbour {
    bool present = false;
    int x = 0, y = 0, number = 0;
  };
  MapItem* map() const;
  void sendEdit(uint8_t action, int pin, int x, int y);
  int grabbedPinAt(int x, int y) const;
  void drawPin(Bitmap16& b, int x, int y, int number);
  void drawBand(int x, int y);
  void endDrag(int x, int y);
  void hover(int x, int y);
  // The overview's land colours per map pixel (0: none), made once from the file.
  void buildOverview();

  std::vector<uint16_t> m_overview;
  bool m_overviewBuilt = false;
  Bitmap16 m_backing;
  int m_grabbed = -1;          // index of the pressed pin
  int m_draggedIndex = -1;     // the dragged pin's former index while it is out of the list
  Neighbour m_before, m_after;
  bool m_lineHidden = false;
  int m_pressed = 0, m_dragging = 0, m_clickState = 0;
  uint32_t m_pressTime = 0;
  int m_pressX = 0, m_pressY = 0;
};

// What the 0x90 reader opens: a window for a map item (art 5021 and above); too large a window is
// refused.
void OpenCourseGump(uint32_t mapSerial, int art, int x1, int y1, int x2, int y2, int width, int height);
// What the 0x56 reader applies: the server's pin edit (x and y in map coordinates).
void ApplyMapPinEdit(uint32_t mapSerial, int action, int pin, int x, int y);
