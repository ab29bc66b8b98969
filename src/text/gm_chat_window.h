// The GM chat window: a one-to-one chat between a game master and the player over the messenger
// connection. Lines go out as "/m" commands and come back the same way; the window joins the session
// when it opens and leaves it when it goes.
#pragma once

#include "base/validity.h"

#include <string>

#include "gump/gm_chat_controls.h"
#include "gump/minimizing_window.h"

class ButtonGump;

class GMChatWindow : public MinimizingWindow {
 public:
  GMChatWindow(int x, int y, int width, int height, int callId, const std::u16string& requester);

  // A log line in the colour pair of its type (the chat's user statuses).
  void addLine(const std::u16string& text, int type, int nameFirst, int nameLast, const char* language);
  void layoutFrame();
  void layoutChildren();
  int rowBoundary() const;

  void draw(const Rect& clip) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int, int) override {}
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

 protected:
  void onDestroy() override;

 private:
  void focusEntryLine();
  void requestLineTranslation();
  // "call id, blank, requester": the text of the join and leave commands.
  std::u16string sessionText() const;
};

extern LiveRef<GMChatWindow> g_gmChatWindow;
// The lower-area height kept for the desktop file.
extern int g_gmChatLowerHeight;
