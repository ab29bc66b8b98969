// A mobile's status: the full status gump of the player (statistics, resistances, weight, gold and
// stat locks) or, minimized, the compact bar (name and bars) the player pulls out of any mobile.
// Bars of party members look different and carry two spell buttons. Compact bars dock to each other
// into groups that move, raise and close together. Each open bar holds a slot in the party or the
// other table of serials, and the server is told when the last window of a mobile closes.
#pragma once

#include <cstdint>

#include "gump/gump.h"
#include "messages/status_messages.h"

class ButtonGump;
class Mobile;

// The two tables of status-bar serials (0: party, 1: others); 0 is a free slot. Target bars claim
// slots in them as well.
constexpr int kStatusSlots = 10;
extern uint32_t g_statusBarSerials[2][kStatusSlots];
// The first slot of a table holding the serial, else the first free one; -1 when neither.
int FindStatusSlot(int table, uint32_t serial);
// Clears the serial from every slot of both tables.
void ClearStatusSlots(uint32_t serial);

// Docking sides.
enum DockSide { kDockRight = 1, kDockLeft = 2, kDockBelow = 4, kDockAbove = 8 };

class StatusGump : public Gump {
 public:
  // The full form, or the compact bar (`compact`).
  StatusGump(WorldObject* mobile, bool compact);
  ~StatusGump() override;
  bool isStatusGump() const override { return true; }
  void draw(const Rect& clip) override;
  bool hitTest(int localX, int localY) override;
  // The compact bar (the minimized form) shows the name field of a rename; the full form shows only
  // its own buttons.
  bool formShows(const Gump& child) const override {
    return child.isButtonGump() ? Gump::formShows(child) : compact();
  }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onEnter() override;
  std::u16string getTooltipText(int screenX, int screenY) override;
  void onCommand(int command) override;

  bool compact() const { return minimized != 0; }
  // Redraws from the status record and the mobile.
  void refresh();
  // A party member found in the other slots moves into the first free party slot.
  bool moveToPartySlot();
  // The two spell buttons of a party member's bar.
  void addPartyButtons();
  void removePartyButtons();
  // Shows the lock buttons in the stored states.
  void refreshStatLocks();
  // Opens the name input in place of the name (the server allows a rename).
  void beginRename();
  // Leaves the docked group.
  void undock();
  // Pulled out of the world: follows the mouse from its centre until the button is released.
  void beginPull();
  // Switches between the full form and the compact one, minimizing and restoring the window.
  void setCompact(bool compact);

  uint32_t serial = 0;
  MobileStatus record;
  uint8_t lockStates[3] = {};
  bool answerTarget = false;

  // Docking: the neighbours on each side, the group's head and the next member of the group.
  StatusGump* left = nullptr;
  StatusGump* right = nullptr;
  StatusGump* above = nullptr;
  StatusGump* below = nullptr;
  StatusGump* groupHead = nullptr;
  StatusGump* groupNext = nullptr;
  StatusGump* dockTarget = nullptr;
  int dockSide = 0;
  bool docked() const { return groupHead != nullptr; }

 protected:
  void onDestroy() override;

 private:
  Mobile* mobile() const;
  void link(Mobile* mobile);
  void claimSlot();
  void drawBackgrounds(Mobile* mobile);
  void drawBars(Mobile* mobile);
  void drawTexts(Mobile* mobile);
  void drawName(Mobile* mobile);
  void lookForDock();
  void dockTo(StatusGump* target, int side);
  void moveGroupBy(int dx, int dy);
  void bringGroupToFront();
  void pressedWhileTargeting(Mobile* mobile);
  void lockPressed(int stat);
  Gump* m_locks[3] = {};
  Gump* m_spellButtons[2] = {};
  Gump* m_renameInput = nullptr;
  int m_fullWidth = 0, m_fullHeight = 0;
  int m_compactWidth = 0, m_compactHeight = 0;
  // What the pictures were last drawn from, and the pictures' revisions after that drawing: a
  // refresh before every frame draws again only when one of them changed.
  struct DrawnFrom {
    MobileStatus record;
    bool hasMobile = false, party = false, player = false, warMode = false, compact = false, renaming = false;
    int notoriety = 0, notorietyHue = 0, healthState = 0;
    bool operator==(const DrawnFrom&) const = default;
  };
  DrawnFrom drawnFromNow(Mobile* mobile) const;
  bool pictureUpToDate(const DrawnFrom& now) const;
  DrawnFrom m_drawnFrom;
  uint64_t m_drawnRevisions[3] = {};
  bool m_drawn = false;
  bool m_leftHeld = false;
  bool m_dragStarted = false;
  int m_clickState = 0;
  uint32_t m_clickTime = 0;
};

// The first status gump showing a serial, or null.
StatusGump* FindStatusGumpBySerial(uint32_t serial);
// Closes every status gump of a serial.
void CloseStatusGumpsOf(uint32_t serial);
// 0x11's record goes into every status gump of the mobile (with the rename input when allowed).
void StoreStatusInWindows(uint32_t serial, const MobileStatus& record, bool mayRename);
// 0x2D and 0xA1-0xA3: the pairs go into the status gumps and the target bars of the serial.
struct StatusAttributes {
  int hitsMax = -1, hits = -1, manaMax = -1, mana = -1, staminaMax = -1, stamina = -1;
};
void StoreAttributesInWindows(uint32_t serial, const StatusAttributes& values);
// Redraws every status gump of a serial; true when one is open.
void RefreshStatusGumpsOf(uint32_t serial);
bool HasStatusGumpOf(uint32_t serial);

// The status gump that highlights an object for the player, and that object's serial.
extern LiveRef<Gump> g_playerStatusHighlightGump;
extern uint32_t g_playerStatusHighlightSerial;
