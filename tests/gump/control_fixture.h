// The fixture of the control tests: the data set's control pictures and fonts, a capture presenter,
// and input sent through the window procedure as the player's mouse and keys would arrive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "gump/gump_fixture.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace gumptest {

// A window that logs what its controls report.
class ParentGump : public Gump {
 public:
  ParentGump(int x, int y, int w, int h);
  void onChildChanged(Gump*) override { g_log.push_back("changed"); }
  void onChildPressed(Gump*) override { g_log.push_back("pressed"); }
  void onChildDoubleClicked(Gump*) override { g_log.push_back("double"); }
  void onTab() override { g_log.push_back("tab"); }
  void onEnter() override { g_log.push_back("enter"); }
  void onEscape() override { g_log.push_back("escape"); }
  void onDropDown(Gump*) override { g_log.push_back("dropdown"); }
  void onThumbMove(int offset, int length, Gump*) override;
  void onThumbRelease(int offset, int length, Gump*) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onCommand(int code) override { g_log.push_back("command " + std::to_string(code)); }
  bool drawsTransparent() const override { return false; }
  // As the common "release capture" body of windows.
  void onMouseUp(int, int) override { SetCapturedGump(nullptr); }
};

// A key as the player gives it: a character typed, or a navigation key (its virtual-key code) pressed.
struct Key {
  bool navigation;
  int code;
};
inline Key Ch(int c) { return {false, c}; }
inline Key Nav(uint32_t vk) { return {true, static_cast<int>(vk)}; }

class ControlTest : public GumpTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  intptr_t send(platform::Msg kind, uint32_t wParam = 0, int64_t lParam = 0, int x = 0, int y = 0);
  void press(int x, int y) { send(platform::Msg::LButtonDown, 0, 0, x, y); }
  void release(int x, int y) { send(platform::Msg::LButtonUp, 0, 0, x, y); }
  void click(int x, int y) {
    press(x, y);
    release(x, y);
  }
  // One mouse tick with the cursor at (x, y): hover, drag and tick operations.
  void tickAt(int x, int y);
  // A character as typed, or a navigation key (its virtual-key code) pressed.
  void type(int code) { send(platform::Msg::Char, static_cast<uint32_t>(code), 1); }
  void typeText(const std::string& text) {
    for (char c : text) type(static_cast<unsigned char>(c));
  }
  void keyDown(uint32_t vk) { send(platform::Msg::KeyDown, vk, 1); }
  // Redraws the gump layer over a clear world and answers the presented pixel.
  void redraw();
  uint16_t pixel(int x, int y) const { return m_capture->pixel(x, y); }

  platform::CapturePresenter* m_capture = nullptr;
  int m_mouse[2] = {0, 0};

 private:
  struct Resources;
  std::shared_ptr<Resources> m_resources;
};

}  // namespace gumptest
