// The board window's two companions: the table controller's control panel, glued to the board's
// right edge (four actions, two table options), and the text pane inside the board that shows the
// journal's lines so that the player reads the game's speech without leaving the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "mahjong/mahjong_board_gump.h"
#include "text/journal_gump.h"

class ButtonGump;
class MahjongBoardGump;
class TextButtonGump;
class ThumbGump;
class ToggleControl;
class WorldObject;

constexpr int kPanelArt = 11265;
constexpr int kPanelButtonArt = 11390;
constexpr int kPanelButtonLitArt = 11391;
constexpr int kPanelButtonPressedArt = 11392;
constexpr int kPanelToggleOffArt = 9720;
constexpr int kPanelToggleOnArt = 9723;
constexpr int kTextPaneArt = 2080;
constexpr int kTextPaneNewestArt = 2092;
constexpr int kTextPaneThumbArt = 9780;

class MahjongControlPanelGump : public MahjongWindowGump {
 public:
  explicit MahjongControlPanelGump(MahjongBoardGump* owner);
  // Shown only to the table controller, and placed against the board's right edge, every frame.
  void saveUnder(const Rect& clip) override;
  void bringToFront(int keepFocus) override;
  void onChildChanged(Gump* child) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void drawPanel();

  MahjongBoardGump* owner;
  TextButtonGump* buttons[4] = {};
  ToggleControl* showScores = nullptr;
  ToggleControl* secondOption = nullptr;

 protected:
  void onDestroy() override;
};

// The panel's actions, each only for the table controller of an open board.
void MahjongPanelAction1(Gump&);
void MahjongPanelAction2(Gump&);
void StartSeatPick1(Gump&);
void StartSeatPick2(Gump&);
// The seat picks: the seat under the pointer (the picked object is ignored); the cursor goes back.
void PickSeatForAction1(WorldObject*);
void PickSeatForAction2(WorldObject*);
// Ends the board's own seat pick; another target cursor (the server's) stays up.
void EndMahjongSeatPick();

// A line was added to the journal: the open pane shows the newest line unless the player scrolled
// away from it, in which case the lines shown stay put (also when the oldest line was dropped).
void MahjongPaneJournalChanged();

class MahjongTextGump : public Gump {
 public:
  explicit MahjongTextGump(MahjongBoardGump* owner);
  bool isMahjongTextGump() const override { return true; }
  void redraw(int, int);
  // Lays the view out as the journal window does: the newest entry ends at the text area's bottom.
  void layoutFromEnd();
  // A click in the scroll track: pages toward the oldest or the newest entries.
  void pageClick(int x, int y);
  void showNewest();
  // Whether the newest-lines button is lit (the view is scrolled away from the newest line).
  bool newestLit() const;
  void placeThumbAtEnd();
  // A line was added to the journal; a first entry that was dropped moves on to the oldest kept one.
  void onJournalChanged();

  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void resize(int dw, int dh, int flags) override;
  // The pane takes a press over its picture, its text area (where its scroll track lies) and its
  // thumb and button, also where they stand beyond the picture's right edge.
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseTick() override;
  void onMouseDrag(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onRightMouseUp(int x, int y) override;

  MahjongBoardGump* owner;
  // The view as the journal window keeps it: the journal number of the first visible entry and the
  // pixel rows of it scrolled above the text area.
  uint64_t firstEntry = 0;
  int offset = 0;
  ThumbGump* thumb = nullptr;
  ButtonGump* newestButton = nullptr;
  int textLeft = 15, textTop = 15, textRight = 0, textBottom = 0;
  int pressed = 0, dragging = 0, clickState = 0, tickCount = 0;
  uint32_t pressTime = 0;
  bool paging = false;

 private:
  JournalTextArea textArea() const { return {textLeft, textTop, textRight, textBottom}; }
  // The first visible entry, moved to the oldest kept one when its own was dropped.
  const JournalEntry* first();
  // The pixel offset that shows an entry's last line at the top of the text area.
  int lastLineOffset(uint64_t entry) const;
  bool inTrack(int x, int y) const;
};
