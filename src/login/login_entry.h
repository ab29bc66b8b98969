// The one-line text entry and the text labels of the front-end screens: a picture of its own holding
// the text in an ASCII font (stars for a password), a caret while it has the keyboard focus, and
// Tab, Enter and Escape handed to the host screen. It stands where the controls' full text input
// does not reach yet, with the fields the screens set on it.
#pragma once

#include <string>

#include "gump/gump.h"

class LoginEntry : public Gump {
 public:
  // Added to the host as its front child.
  LoginEntry(Gump* host, int x, int y, int width, int height, int maxLength, int font, int hue, bool editable);
  void setText(const std::string& text);
  const std::string& text() const { return m_text; }
  // Draws the text into the picture again (after a change of text, focus or highlight).
  void redraw();

  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onKey(int code) override;
  void update() override;
  bool isInputControl() const override { return true; }

  bool password = false;
  bool highlighted = false;
  bool editable;
  int marginLeft = 0;
  int marginTop = 0;
  int maxLength;
  int font;
  int hue;

 private:
  std::string m_text;
  bool m_drawnWithCaret = false;
};
