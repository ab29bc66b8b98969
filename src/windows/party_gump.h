// The party manifest: ten rows of members with tell and kick buttons, telling the whole party,
// leaving (or disbanding), adding a member and the loot permission. One at a time.
#pragma once

#include <string>

#include "gump/gump.h"

class ToggleControl;

class PartyGump : public Gump {
 public:
  PartyGump();
  bool isPartyGump() const override { return true; }
  void draw(const Rect& clip) override;
  // Takes the loot toggle's state as it is drawn.
  uint64_t lookOutside() const override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onCommand(int command) override;

  // Draws the ten rows and the texts that depend on the party again.
  void refreshRows();
  // Rows empty (the party is over for the player).
  void clearRows();
  // The leader's kick buttons and "Add New Member".
  void addAddMemberButton();
  void removeAddMemberButton();

 protected:
  void onDestroy() override;

 private:
  void checkLootToggle();
  Gump* m_kick[10] = {};
  Gump* m_add = nullptr;
  ToggleControl* m_loot = nullptr;
  int m_lootSeen = -1;
  bool m_leftHeld = false;
};

extern LiveRef<PartyGump> g_partyGump;
// Brings the open manifest to the front, or opens it centred.
PartyGump* OpenPartyGump();
