// The chat window: one resizable window with the conference and command menus, the log, the entry
// line and the user list of the server-run chat; and the small dialog that asks for a chat name, a
// conference with its password, or a command's argument.
#pragma once

#include "base/validity.h"

#include <string>
#include <utility>
#include <vector>

#include "gump/panel_gump.h"
#include "gump/minimizing_window.h"

class ButtonGump;
class PopupList;
class TextLogControl;

class ChatWindow : public MinimizingWindow {
 public:
  // Opens at the given place and size for the player's chat name; an open chat window goes first.
  ChatWindow(int x, int y, int width, int height, const std::u16string& chatName);

  // A log line in the colour pair of the status, the name range in the name colour.
  void addMessage(const std::u16string& text, int status, int nameFirst, int nameLast, const char* language);
  // A log line in a colour pair of its own.
  void addLogLine(const std::u16string& text, int textColour, int nameColour);
  void addConference(const std::u16string& name, bool password);
  void removeConference(const std::u16string& name);
  void buildCommandMenu();
  void layoutFrame();
  void layoutChildren();
  // The column boundary (width less the list column, at least 34) and the row boundary (height less
  // the lower area, at least 90).
  int columnBoundary() const;
  int rowBoundary() const;
  // A private line arrived: a minimized window shows it on its bar, once until restored.
  void notePrivateLine();

  void draw(const Rect& clip) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int, int) override {}
  // split set: the point becomes the split between the columns and rows, the size stays.
  void resize(int width, int height, int split) override;
  void onKey(int key) override;
  void onCommand(int code) override;
  bool isChatWindow() const override { return true; }
  void forgetChild(Gump* child) override;
  void onChildEvent(const std::u16string& value, Gump* child) override;
  void onScrollExtent(int position, int range, int source) override;
  int onTextEntered(const std::u16string& text, Gump* source) override;
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) override;
  void onScrollBarStep(int command, ScrollBarControl* bar) override;
  void onPromptConfirmed(Gump* dialog, const std::u16string* first, const std::u16string* second) override;
  void onFocusLost() override;

  int listColumnWidth = 200;
  int lowerHeight = 120;
  TextLogControl* conferenceTitle = nullptr;
  TextLogControl* commandTitle = nullptr;
  TextLogControl* entryLine = nullptr;
  TextLogControl* userList = nullptr;
  TextLogControl* log = nullptr;
  ScrollBarControl* logBar = nullptr;
  ScrollBarControl* userBar = nullptr;
  ButtonGump* minimizeButton = nullptr;
  ButtonGump* closeButton = nullptr;
  ButtonGump* conferenceButton = nullptr;
  ButtonGump* commandButton = nullptr;
  ButtonGump* windowGrip = nullptr;
  ButtonGump* splitGrip = nullptr;
  FrameStrip* strips[9] = {};
  PopupList* conferencePopup = nullptr;
  PopupList* commandPopup = nullptr;
  std::u16string chatName;
  // (display text, command text); entry 0 starts a new conference.
  std::vector<std::pair<std::u16string, std::u16string>> conferences;
  // (label, command word) of the ten command-menu items.
  std::vector<std::pair<std::u16string, std::u16string>> commands;
  bool privateLineMarked = false;

 protected:
  void onDestroy() override;

 private:
  void togglePopup(int which);
  void focusEntryLine();
  void requestLineTranslation();
  void drawBar(int art);
};

// The open chat window, or null.
extern LiveRef<ChatWindow> g_chatWindow;

class ChatPromptDialog : public PanelGump {
 public:
  // Centred on the parent, or on the 640 x 480 screen without one; secondLabel null: one input.
  ChatPromptDialog(Gump* parent, int value, const std::u16string& title, const std::u16string& firstLabel,
                   const std::u16string* secondLabel);

  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int, int) override {}
  void onKey(int key) override;
  void onCommand(int code) override;
  int onTextEntered(const std::u16string& text, Gump* source) override;
  void onFocusLost() override;

  int value = -1;
  bool cancelled = true;
  Gump* owner = nullptr;
  TextLogControl* titleLog = nullptr;
  TextLogControl* firstInput = nullptr;
  TextLogControl* secondInput = nullptr;
  TextLogControl* focusedInput = nullptr;
  ButtonGump* okButton = nullptr;
  ButtonGump* cancelButton = nullptr;

 protected:
  void onDestroy() override;
};
