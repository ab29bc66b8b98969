// The skill window: the skill table by group with each skill's value and lock. Groups open and close,
// are made, renamed and deleted; skills are dragged between groups (kept in "skillgrp.mul") and, when
// usable, out onto the desktop as skill icons; each row has a lock button and, for usable skills, a
// use button. A window opened from a snapshot list shows its own copy of the values.
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <vector>

#include "gump/button_gump.h"
#include "windows/skills.h"

class InputControl;
class ThumbGump;
class ToggleControl;

// Skills the server's expansions leave out of the list (not drawn, not hit, no buttons).
bool IsSkillHidden(int skill);

class SkillGump : public Gump {
 public:
  SkillGump(int x, int y);
  // The gump's own copy of a skill (indices past the table ignored).
  void setSkill(int index, uint16_t value, uint16_t realValue, uint8_t lock, uint16_t cap);
  void setUseOwnValues(bool use) { m_useOwnValues = use; }
  void setSnapshot(bool snapshot) { m_snapshot = snapshot; }
  bool isSnapshot() const { return m_snapshot; }
  // Redraws the list, the total and the row buttons.
  void redraw();

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void resize(int width, int height, int argument) override;
  void onKey(int key) override;
  void onChildChanged(Gump* child) override;
  void onEnter() override;
  bool acceptsDrop() override { return true; }
  bool isSkillGump() const override { return true; }

  // A line of the list: a group's header or one of its skills.
  struct Line {
    bool header = false;
    int group = 0;
    int skill = -1;
  };
  // The lines from the first header, as the list has them now.
  std::vector<Line> lines() const;
  // The line under a point of the gump (its index among lines()), or -1.
  int hitRow(int x, int y) const;
  // Where the n-th shown line starts (list top + 2 + 17 per line above it).
  int lineTop(int shown) const;
  int scrollPosition() const { return m_scroll; }
  int totalLines() const { return static_cast<int>(lines().size()); }
  bool isExpanded(int group) const { return group >= 0 && group < kMaxSkillGroups && m_expanded[group]; }
  int selectedGroup() const { return m_selectedGroup; }
  bool isRenaming() const { return m_rename != nullptr; }
  uint16_t shownValue(int skill) const;
  uint8_t shownLock(int skill) const;
  // The list's rectangle inside the gump.
  int listLeft() const { return 28; }
  int listTop() const { return 74; }
  int listRight() const { return 255; }
  int listBottom() const { return m_listBottom; }

  // What the buttons do.
  void scrollUp();
  void scrollDown();
  void addGroup();
  void useSkill(int skill);
  void startGroupRename(int group);
  void commitRename();
  void deleteSelectedGroup();

 protected:
  void onDestroy() override;

 private:
  struct Copy {
    uint16_t value = 0, realValue = 0, lock = 0, cap = 0;
  };
  void onClick(int x);
  void startDrag();
  void endDrag();
  void rebuildRowButtons(const std::vector<int>& shownSkills, const std::vector<int>& tops);
  void placeThumb();
  void clampScroll();
  void makeLayers();
  int groupSkillCount(int group) const;

  Copy m_copies[kSkillCount];
  bool m_showReal = false, m_showCaps = false, m_useOwnValues = false, m_snapshot = false;
  bool m_expanded[kMaxSkillGroups] = {};
  int m_scroll = 0;
  int m_selectedGroup = -1;
  InputControl* m_rename = nullptr;
  int m_renameGroup = -1;
  bool m_committing = false;
  // Press state.
  bool m_pressed = false;
  int m_clickState = 0;
  uint32_t m_clickTime = 0;
  int m_hitLine = -1;
  Line m_hit;
  int m_pressX = 0, m_pressY = 0;
  int m_lastX = 0, m_lastY = 0;
  bool m_dragging = false;
  int m_draggedSkill = -1;
  int m_dropGroup = -2;
  int m_listBottom = 0;
  int m_topHeight = 0, m_bottomHeight = 0;
  int m_background = 0;
  ThumbGump* m_thumb = nullptr;
  ToggleControl* m_realToggle = nullptr;
  ToggleControl* m_capsToggle = nullptr;
  std::vector<Gump*> m_rowButtons;
};

// The lock button of a skill row: its art shows the lock (up, down, locked); a click turns it down,
// locked, up, each sent to the server. In a snapshot window it shows the window's copy and does nothing.
class SkillLockButton : public ButtonGump {
 public:
  SkillLockButton(int x, int y, int skill, uint8_t lock, bool snapshot);
  void draw(const Rect& clip) override;
  // Takes its art from the skill's lock as it is drawn.
  uint64_t lookOutside() const override;
  void onMouseUp(int x, int y) override;
  bool isDisposable() const override { return false; }
  bool isSkillLockButton() const override { return true; }
  uint8_t lock() const;
  const int skill;
  const bool snapshot;

 private:
  void takeArts();
  uint8_t m_snapshotLock = 0;
};

// The skill window the full lists update (null when none is open).
extern LiveRef<SkillGump> g_skillGump;
SkillGump* LiveSkillGump();
// The asked-for window: brought to the front (restored, kept on screen) or opened at (100, 100).
void RaiseOrOpenSkillGump();
// A new independent window for a snapshot list, its copies zeroed.
SkillGump* OpenSnapshotSkillGump();
