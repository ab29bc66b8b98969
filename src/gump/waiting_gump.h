// Three small gumps many windows use: DumbGump, a picture that never takes the mouse; SignGump, the
// readable sign the server opens; and WaitingGump, the client's modal message box (errors,
// confirmations, the boxes shown while the login waits for the server), dismissed by its button or
// Enter, after which the keyboard focus goes back where it was. Also two button callbacks shared by
// many windows.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class DumbGump : public Gump {
 public:
  // A bitmap of width x height, filled from the pixels when given, with the gump art drawn in when
  // it is not -1.
  DumbGump(int x, int y, int spare, int width, int height, int staticArt, const uint16_t* pixels, int gumpArt);
  void draw(const Rect& clip) override;
  bool hitTest(int, int) override { return false; }
  bool isDisposable() const override { return false; }

  int useStaticArt = 0;
  int translucent = 0;
  int staticArtId = 0;
};

class SignGump : public Gump {
 public:
  SignGump(int x, int y, int signArt, int spare, const std::string& text, WorldObject* owner);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  bool isSignGump() const override { return true; }

  int dragging = 0;
};

class WaitingGump : public Gump {
 public:
  // The text's units are UTF-16 with unicodeText set, else bytes (units up to 255). It is cut to
  // the box's 1024-byte buffer: 511 UTF-16 units or 1023 bytes. x and y are not used: the box is
  // centred.
  WaitingGump(int x, int y, const std::u16string& text, Gump* opener, int okStyle, int large, int logOutOnDismiss,
              int unicodeText, int framed);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onKey(int key) override;
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }
  bool isWaitingGump() const override { return true; }

  const std::u16string& text() const { return m_text; }

  int dragging = 0;
  int large = 0;
  int logOutOnDismiss = 0;
  Gump* opener = nullptr;
  Gump* previousFocus = nullptr;
  int waitCursorPushed = 0;
  uint8_t unicodeText = 0;
  // Made by ShowMessageBox (not a progress box of the log-in road).
  bool messageBox = false;
  // The height of the text area: the box's own (33, or 200 for a large box), or more when the text
  // wraps to more lines than that holds.
  int textAreaHeight = 0;

 protected:
  void onDestroy() override;

 private:
  void renderText();
  std::u16string m_text;
};

// The most UTF-16 units and bytes a box's text holds.
constexpr size_t kWaitingTextUnits = 511;
constexpr size_t kWaitingTextBytes = 1023;

// The box's button and Enter: re-activates the opener, then logs out to the main menu or closes the
// box and hands the keyboard focus back to the opener (to the control inside it that had it before
// the box, else to the opener itself), so that the screen the box stood over is usable at once.
void DismissWaitingGump(Gump* box);
// Button callbacks: close the window; pass the window's clickedButtonValue to its onCommand.
void CloseGumpCallback(Gump& gump);
void ForwardButtonClick(Gump& gump);
// Called with a box that goes (the login road forgets it as its progress box).
extern void (*g_waitingGumpGone)(WaitingGump* box);
