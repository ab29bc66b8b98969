// The small centred boxes of the log-in road and the game: a yes/no question and the notice shown
// while a log-out waits for the server to store the player's settings. Both take the mouse alone
// while they are up (the modal gump), are dragged with the left button and ignore a right click.
#pragma once

#include <string>

#include "gump/gump.h"
#include "login/screens.h"

class ConfirmBox : public Gump {
 public:
  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onEnter() override {}
  void onEscape() override {}
  bool isDisposable() const override { return false; }

  // Given at construction, kept for the callers; the box itself never uses it.
  Gump* ownerScreen;

 protected:
  // Made modal at once; sized by the art and centred in the back buffer.
  ConfirmBox(int art, Gump* ownerScreen);
  void onDestroy() override;
  bool m_dragging = false;
};

class YesNoGump : public ConfirmBox {
 public:
  // The callbacks are called on the box; the box goes only when a callback closes it.
  YesNoGump(const std::string& question, ScreenButtonAction onOk, ScreenButtonAction onCancel, Gump* owner);
  bool hitTest(int x, int y) override;
};

class IGRSaveGump : public ConfirmBox {
 public:
  IGRSaveGump(const std::u16string& text, Gump* owner);
  bool hitTest(int, int) override { return true; }
};

// The button action that closes the box it is on.
void CloseBoxAction(Gump* box);
