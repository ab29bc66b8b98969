// The small health bars that float under a mobile in the world: one for the last mobile the player
// targeted (kind 1) and one for the mobile the player fights (kind 2). Each follows its mobile every
// frame, shows the health fraction in the notoriety colour and holds a status-bar slot so that the
// server keeps sending that mobile's status.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class Mobile;

class TargetGump : public Gump {
 public:
  TargetGump(Mobile* mobile, int kind);
  bool isTargetGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // under its mobile
  void draw(const Rect& clip) override;
  void onMouseDown(int, int) override { ReleaseCapturedGump(this); }
  void onMouseUp(int, int) override { ReleaseCapturedGump(this); }
  void onRightMouseDown(int, int) override { ReleaseCapturedGump(this); }
  void onRightMouseUp(int, int) override { ReleaseCapturedGump(this); }
  // Follows the mobile (or goes with it) and redraws.
  void update() override;
  // It follows its mobile at every step.
  uint32_t msUntilUpdateDue(uint32_t) const override { return 0; }
  void redraw();

  uint32_t serial = 0;
  int kind = 0;
  int hitsMax = 1;
  int hits = 1;

 protected:
  void onDestroy() override;

 private:
  void claimSlot(bool partyMember);
};

// The fill of the bar: 34 pixels for full health (and when the hits exceed the maximum or it is 0).
int TargetBarFill(int hits, int hitsMax);
// Opens the kind's bar for the mobile (replacing the previous one of that kind); kind 1 also records
// the mobile as the last target.
void OpenLastTargetGump(uint32_t serial);
void OpenAttackTargetGump(uint32_t serial);
// Closes the first bar of a kind.
void CloseTargetGumps(int kind);
TargetGump* FindTargetGumpBySerial(uint32_t serial);
// The hits of a status message go into every bar of the serial.
void StoreTargetHits(uint32_t serial, int hitsMax, int hits);
