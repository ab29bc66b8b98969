// Framed windows: movable, resizable windows with a nine-piece frame from gump art, a title, an
// optional mail header (TO, FROM, DATE, SUBJECT), a body and up to fifteen frame buttons along their
// edges, each command button's word written under it; minimized to a small bar that a double click
// restores. Base of the web browser window, the
// message boxes and the messenger windows. Texts keep at most 255 characters.
#pragma once

#include <cstdint>
#include <string>

#include "gump/minimizing_window.h"

class HtmlTextControl;
class ButtonGump;

constexpr int kFramedTextMax = 255;
constexpr int kFrameButtonKinds = 15;

class FramedWindow : public MinimizingWindow {
 public:
  explicit FramedWindow(int style);

  // Called at the start of every draw, before anything is copied; subclasses refresh there.
  virtual void drawBody() {}

  void addFrameButton(int kind, int placement);
  void resizeWindow(int width, int height);
  void redrawFrame();
  void layoutButtons();

  void resize(int width, int height, int) override { resizeWindow(width, height); }
  void draw(const Rect& clip) override;
  // Minimized, the bar shows whether mail waits.
  uint64_t lookOutside() const override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onKey(int key) override;
  // A window keeps its children's choices to itself.
  void onChildEvent(const std::u16string&, Gump*) override {}
  bool onDialogResult(int, int, int) override { return true; }
  bool isFramedWindow() const override { return true; }

  // Text setters keep the first 255 characters.
  static void SetText(std::u16string& field, const std::u16string& text) { field = text.substr(0, kFramedTextMax); }

  ButtonGump* frameButtons[kFrameButtonKinds] = {};
  int buttonPlacements[kFrameButtonKinds] = {};
  uint8_t titleCentred = 0;
  uint8_t singleLineBody = 0;
  std::u16string title;
  std::u16string message;
  uint8_t showTo = 0, showFrom = 0, showDate = 0, showSubject = 0;
  std::u16string toText, fromText, dateText, subjectText;
  std::u16string toggleLabel;
  Gump* addressList = nullptr;
  Gump* messageList = nullptr;
  HtmlTextControl* toField = nullptr;
  HtmlTextControl* subjectField = nullptr;
  HtmlTextControl* bodyControl = nullptr;
  HtmlTextControl* messageControl = nullptr;
  int minimumWidth = 320, minimumHeight = 160;
  int style;

 protected:
  // Construction steps 1-2 of every subclass: position, two layers, the minimized bar.
  void beginWindow(int x, int y);
  // Steps 5-6: the frame buttons in front of the body, the size (non-positive keeps the current one)
  // raised to the minimum, frame, layout, then linked to the parent or at the top level.
  void finishWindow(Gump* parent, int width, int height);
  int frameWidth() const;
  int frameHeight() const;
  int pieceBase() const;

 private:
  void bringFrameButtonsToFront();
};
