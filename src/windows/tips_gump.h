// The tip of the day and the server's notices (0xA6): a scrolling text in a tall frame with its title
// picture. A tip window also pages to the next or previous tip (0xA7) and offers "Don't show again",
// which becomes the "ShowTips" setting when the window closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class ThumbGump;
class ToggleControl;

constexpr int kTipMaxLines = 100;
constexpr int kTipMaxLineLength = 79;

// The text split into lines of at most 214 pixels in the tips font, breaking at words and at carriage
// returns; only the first 100 lines are kept, and a word longer than 79 characters breaks there.
std::vector<std::string> SplitTipText(const uint8_t* text, size_t length);

class TipsGump : public Gump {
 public:
  TipsGump(int x, int y, std::vector<std::string> lines, bool tip);
  void redraw();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void resize(int width, int height, int argument) override;

  // Pages by 10 lines towards a point of the scroll column, stopping at it.
  void pageAt(int x, int y);
  // The arrows: one line up or down.
  void scrollLines(int delta);
  // 0xA7 with the last tip's number and 1 (next) or 0 (previous), then the window closes.
  void requestTip(bool next);

  const std::vector<std::string>& lines() const { return m_lines; }
  int firstLine() const { return m_first; }
  bool isTip() const { return m_tip; }
  bool dontShowAgain() const;
  int textLeft() const { return 38; }
  int textTop() const { return 68; }
  int textRight() const { return m_textRight; }
  int textBottom() const { return m_textBottom; }

 protected:
  void onDestroy() override;

 private:
  void makeLayers();
  void computeTextArea();
  void placeThumb();
  std::vector<std::string> m_lines;
  int m_first = 0;
  bool m_tip = true;
  int m_textRight = 0, m_textBottom = 0;
  int m_topHeight = 0, m_bottomHeight = 0;
  bool m_pressed = false;
  bool m_dragging = false;
  int m_clickState = 0;
  uint32_t m_pressTime = 0;
  int m_pressX = 0, m_pressY = 0;
  int m_ticks = 0;
  ThumbGump* m_thumb = nullptr;
  ToggleControl* m_dontShow = nullptr;
};

// 0xA6: kind 0 a tip, 1 the version (stored only), 2 a notice.
void OpenTipsWindow(int kind, uint32_t number, const uint8_t* text, size_t length);
void HandleTipWindow(const uint8_t* message);
