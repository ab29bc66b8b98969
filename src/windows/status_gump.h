// The status gumps: the full status of the player or the bar of another mobile, and the player's
// status-bar highlight that the hover code clears. The window's contents come with the game windows;
// this holds what the gump framework asks of it.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class StatusGump : public Gump {
 public:
  // The full form for the player, the bar form for any other mobile.
  StatusGump(WorldObject* mobile, bool barForm);
  bool isStatusGump() const override { return true; }
  // Redraws the parts named by the four flags.
  void refresh(bool, bool, bool, bool) { ++refreshCount; }
  // Moves a party member's bar into a free party slot.
  void moveToPartySlot() {}
  bool barForm;
  int refreshCount = 0;
};

// The status gump that highlights an object for the player, and that object's serial.
extern Gump* g_playerStatusHighlightGump;
extern uint32_t g_playerStatusHighlightSerial;
