// The GM chat window: a one-to-one chat between a game master and the player over the messenger
// connection. Lines go out as "/m" commands and come back the same way; the window joins the session
// when it opens and leaves it when it goes.
#pragma once

#include <string>

#include "gump/gm_chat_controls.h"

class ButtonGump;

class GMChatWindow : public PanelGump {
 public:
  GMChatWindow(int x, int y, int width, int height, int callId, const std::u16string& requester);

  // A log line in the colour pair of its type (the chat's user statuses).
  void addLine(const std::u16string& text, int type, int nameFirst, int nameLast, const char* language);
  void layoutFrame();
  void layoutChildren();
  int rowBoundary() const;

  Gump* childAt(int x, int y, const Gump* excluded) override;
  void saveUnder(const Rect& clip) override;
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int, int) override {}
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void resize(int width, int height, int) override;
  void onKey(int key) override;
  void onCommand(int) override {}
  bool isGMChatWindow() const override { return true; }
  bool isGMChatPart() const override { return true; }
  bool isPanelGump() const override { return false; }
  void onChildEvent(const std::u16string& value, Gump* child) override;
  int onTextEntered(const std::u16string& text, Gump* source) override;
  void onScrollExtent(int position, int range, int source) override;
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) override;
  void onScrollBarStep(int command, ScrollBarControl* bar) override;
  void onFocusLost() override;

  int callId = 0;
  std::u16string requester;  // at most 255 characters
  int lowerHeight = 120;
  GmChatTextLog* title = nullptr;
  GmChatTextLog* log = nullptr;
  GmChatTextLog* entryLine = nullptr;
  GmChatScrollBar* bar = nullptr;
  ButtonGump* minimizeButton = nullptr;
  ButtonGump* closeButton = nullptr;
  ButtonGump* grip = nullptr;
  GmChatFrameStrip* strips[7] = {};
  int pressed = 0;
  int clickState = 0;
  int held = 0;
  uint32_t firstPressTime = 0;

 protected:
  void onDestroy() override;

 private:
  void focusEntryLine();
  // "call id, blank, requester": the text of the join and leave commands.
  std::u16string sessionText() const;
};

extern GMChatWindow* g_gmChatWindow;
// The lower-area height kept for the desktop file.
extern int g_gmChatLowerHeight;
