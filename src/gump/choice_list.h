// The choice lists: up to 100 text entries of which the player picks one.
// - ScrollChoiceGump: a list window with a scroll bar whose pick fills a linked drop-down field and
//   closes the list, or, with no linked field, hands the chosen id to its subclass (the server list
//   of the login screens, login/server_choice_gump.h); in server mode it shows two more columns, sort
//   markers and sort buttons.
// - ScrollChoiceList: the same list embedded in a window; a pick hides it and tells a listener.
// - CPanelChoiceGump: a fixed panel without scroll bar that fills a linked field and tells its owner.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "graphics/rect.h"
#include "gump/gump.h"

class ButtonGump;
class GumpListener;
class InputControl;
class ThumbGump;
class UnicodeInputControl;

constexpr int kChoiceCapacity = 100;
// Longest entry or status text kept (longer ones are cut).
constexpr int kChoiceTextLength = 79;

// What the three lists share: the entries, the click tracking and the row geometry.
class ChoiceListBase : public Gump {
 public:
  ChoiceListBase(int x, int y, int width, int height, Gump* owner, InputControl* linkedInput, bool wideMode);

  bool hitTest(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  bool isRelativeToGameArea() const override { return true; }

  // A change of the entries or the status text shows at the list's next frame: whoever fills the
  // list need not redraw it, and a list filled after it was first drawn does not open empty.
  void clearEntries() {
    entryCount = 0;
    entriesChanged();
  }
  void clearTexts();
  // Ignored once the list holds 100 entries; texts are cut at 79 characters.
  void addEntry(int id, const std::string& text, uint16_t colour, const std::string& text2 = {},
                const std::string& text3 = {});
  void setWideText(int index, const std::u16string& text);
  void setStatusText(const std::string& text);
  const std::string& statusText() const { return m_statusText; }

  // The entry under a local point of the rows area, or -1 (also for a font without height).
  int rowAt(int x, int y, int font, int right) const;

  int hoverRow = -1;
  int dragging = 0;
  int pressed = 0;
  uint32_t firstPressTime = 0;
  int clickCount = 0;
  Rect listRect{0, 0, 0, 0};
  int firstRow = 0;
  int entryCount = 0;
  int pickCounter = 0;
  std::array<int, 3> markedIds{-1, -1, -1};
  std::array<int, kChoiceCapacity> ids{};
  std::array<uint16_t, kChoiceCapacity> colours{};
  std::array<std::string, kChoiceCapacity> texts;
  std::array<std::u16string, kChoiceCapacity> wideTexts;
  std::array<std::string, kChoiceCapacity> texts2;
  std::array<std::string, kChoiceCapacity> texts3;
  Gump* owner = nullptr;
  InputControl* linkedInput = nullptr;
  int cancelled = 1;
  bool wideMode = false;

 protected:
  // A press on the list: kept for the repeated pick, the list brought to the front, and counted as
  // InputControl counts it (a second press within the double-click time is a double). False when
  // bringing the list to the front closed it.
  bool beginPress(int x, int y);
  // The double-click timeout; answers whether the repeated pick is due at this call.
  bool tickPress();
  void endPress();
  // An entry's text (the wide one in wide mode) at the rows' left edge, on the given baseline.
  void drawEntryText(size_t entry, int baseline, int font, int colour, Bitmap16& bitmap, const Rect& clip) const;
  // The linked field when it is still there.
  InputControl* liveInput() const;
  Gump* liveOwner() const;

  // The entries changed since the picture was last rendered: the picture counts as changed for the
  // frame's look at once, and is rendered again when it is next drawn.
  void entriesChanged();
  bool m_stale = true;

 private:
  std::string m_statusText;
};

class ScrollChoiceGump : public ChoiceListBase {
 public:
  ScrollChoiceGump(Gump* owner, int art, int x, int y, int width, int height, InputControl* linkedInput,
                   bool serverMode, bool wideMode);

  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseTick() override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  virtual void pickRow(int x, int y);
  // A row chosen with no linked field hands its id here; true when it was taken (the server list
  // chooses that game server).
  virtual bool chooseId(uint16_t /*id*/) { return false; }
  // Runs last as the list goes.
  virtual void onListClosed() {}
  virtual void redraw();

  void scrollUp();
  void scrollDown();

  ThumbGump* thumb = nullptr;
  int arrowX = 0;
  int upArrowY = 0;
  int downArrowY = 0;
  int rowFont = 5;
  bool serverMode = false;
  std::array<Rect, 2> extraColumns{};
  bool closable = false;
  UnicodeInputControl* caption = nullptr;
  // The server list's three sort buttons (0 time zone, 1 fullness, 2 latency) run this.
  std::function<void(int sortKey)> sortAction;

 protected:
  struct ListGeometry {};
  // The embedded list's geometry: rows (20, 10) to (w - 20, h - 25), arrows 0 and h - 21.
  ScrollChoiceGump(ListGeometry, Gump* owner, int art, int width, int height);
  void onDestroy() override;
  void addScrollControls();

 private:
  void drawTrack(Bitmap16& bitmap);
};

class ScrollChoiceList : public ScrollChoiceGump {
 public:
  ScrollChoiceList(Gump* owner, int art, int width, int height);
  void draw(const Rect& clip) override;
  void onRightMouseUp(int x, int y) override;
  void pickRow(int x, int y) override;

  GumpListener* listener = nullptr;
  int listenerCode = 0;
  int pickedIndex = -1;
};

class CPanelChoiceGump : public ChoiceListBase {
 public:
  CPanelChoiceGump(int x, int y, int width, int height, Gump* owner, InputControl* linkedInput, int art,
                   bool wideMode);

  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseTick() override;
  bool isDisposable() const override { return false; }
  void addChoice(int id, const std::string& text, uint16_t colour) { addEntry(id, text, colour); }
  void pick(int x, int y);
  void redraw();

  int panelHover = 0;

 protected:
  void onDestroy() override;
};

// The font the panel rows are drawn and hit in.
constexpr int kPanelRowFont = 9;

// A drop-down list (a ScrollChoiceGump filling a field) lasts only while the player works in it: a
// left or right press anywhere but on an open one ends that list, as a pick would without picking.
// The mouse routing calls this at every press, before the press goes where it points.
void EndDropDownListsOutside(int x, int y);
