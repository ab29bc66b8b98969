// The game master's side of the global help queue: the count of open calls (0xCB), the call shown as
// HTML in the call list (0xC3), and the call list's menu that sends the game master's commands (go to
// the player, follow, jail, transfer, close the call with a category, escalate it).
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <string>

class HtmlTextControl;
class Gump;

struct HelpQueueCall {
  int32_t callId = -1;  // -1 nothing, -16 a call of the newer form, else the call's number
  uint32_t firstCustomer = 0;
  uint32_t secondCustomer = 0;
  uint32_t customerSerial = 0xFFFFFFFF;  // all bits set: offline
  std::string callIdText;                // at most 28 characters
  std::string customerName;
  std::string shardName;
  uint32_t age = 0;
  uint16_t facet = 0;
  uint32_t x = 0, y = 0;
  int32_t z = 0;
  uint32_t volume = 0, rank = 0, unused = 0, typeCode = 0;
  int8_t sameShard = 0;
  std::string language;
  std::u16string text;
  std::string typeText;  // newer form, at most 100 characters
};

extern HelpQueueCall g_gmCurrentCall;
extern LiveRef<HtmlTextControl> g_gmCallListWindow;

void HandleGlobalQueueCount(const uint8_t* message);  // 0xCB
void HandleGlobalQueueList(const uint8_t* message);   // 0xC3
// The page the call list shows for a call.
std::u16string GMCallPage(const HelpQueueCall& call);
// "%dh ", "%dm " and "%ds" of a call's age.
std::string GMCallAge(uint32_t seconds);

// The call list's menu at a point (a right-button press on the list); its items carry the ids below.
void OpenGMCallMenu(Gump* control, int x, int y);
// Acts on a menu id: speech to the server, closing the call with a category, escalation, or closing
// the list.
void ChooseGMCallMenuItem(int id);
// Closes the current call with a category (14 escalates instead).
void CloseHelpCall(int category);
