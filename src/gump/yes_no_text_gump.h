// The centred notice box with a scrolling HTML text and one button: 400x300, dragged with the left
// button, left open by a right click, Enter and Escape. Not modal. The button's callback is called
// on the box; the box goes only when that callback (or something else) destroys it.
#pragma once

#include <string>

#include "gump/button_gump.h"
#include "gump/gump.h"

class HtmlTextControl;

class YesNoTextGump : public Gump {
 public:
  // Not linked: the caller adds it (at the top level).
  YesNoTextGump(const std::u16string& htmlText, ButtonCallback onButton, Gump* owner);

  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onEnter() override {}
  void onEscape() override {}
  bool isDisposable() const override { return false; }

  // Given at construction, kept for the callers; the box itself never uses it.
  Gump* ownerGump;
  HtmlTextControl* textControl = nullptr;
  ButtonGump* button = nullptr;

 protected:
  void onDestroy() override;

 private:
  bool m_dragging = false;
};
