#include "messages/client_actions.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/text_field.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "login/igr_sessions.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "gump/effect_sequence.h"
#include "gump/gump.h"
#include "media/sound.h"
#include "messages/player_messages.h"
#include "text/kept_texts.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "text/speech_throttle.h"
#include "view/cursor.h"
#include "view/targeting.h"
#include "windows/weather.h"
#include "world/movement.h"
#include "world/object_gumps.h"
#include "world/object_manager.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/player_state.h"
#include "world/terrain.h"
#include "world/update_range.h"
#include "world/world_objects.h"

namespace {

void SendMessage(std::vector<uint8_t>& message) { SendGameMessage(message.data()); }

}  // namespace

namespace {

struct TextCommand {
  char name[kNameFieldSize] = "";
  int mode = 0;
  int number = 0;
};
TextCommand g_textCommand;

}  // namespace

void ResetWorldState() {
  g_globalLightLevel = 0;
  g_personalLightLevel = 0;
  g_currentFacet = 0;
  SetMapFacet(0);
  if (g_player != nullptr) g_player->personalLight = 0;
  g_backBufferScroll = 0;
  g_backBufferScrollColumn = 0;
  g_backBufferScrollRow = 0;
  ReleaseAllWorldObjects();
  EndEffectSequences();
  ResetLoadedBlocks();
  ClearMovementState();
  ResetUpdateRange();
}

void ResetWorldStateForLogout() {
  ResetWorldState();
  // What the world keeps going by itself leaves with it: the weather would rain and strike lightning
  // over the main menu, the ambient loop would hum there, a target cursor would still be up in the next
  // session, a walk along a path would go on there, lines the speech throttle holds would be said
  // there, and the texts kept for objects that might come back would come back over that session's
  // objects of the same serials. A death fade still running would go on over the main menu (its text
  // there, its choice sent to the next session) and hide the next session's speech until it ended.
  g_deathFadeStep = 0;
  g_deathFade = 0;
  ClearWeatherParticles();
  SetAmbientSound(0);
  if (g_targeting) CancelTargeting();
  FreePathNodes();
  ClearHeldSpeech();
  ClearPendingOverheadTexts();
  RequestStopIgrSessions();
}

void RequestWarMode(int wanted) {
  if (g_player && g_player->isDead()) {
    std::vector<uint8_t> choice(2);
    BuildDeathChoice(choice, 0);
    SendMessage(choice);
  }
  if (wanted == -1) wanted = PlayerInWarMode() ? 0 : 1;
  g_requestedWarMode = wanted;
  ++g_warModeRequestCount;
  std::vector<uint8_t> request(5);
  BuildWarModeRequest(request, static_cast<uint8_t>(wanted), g_warModeBytes[0], g_warModeBytes[1], g_warModeBytes[2]);
  SendMessage(request);
}

void ApplyWarMode(int state) {
  if (state == g_requestedWarMode) g_requestedWarMode = -1;
  if (!g_player) return;
  // The war mode decides the player's place in its cell's draw order.
  const bool linked = g_player->inCell;
  if (linked) g_player->removeFromCell();
  g_player->warMode = state;
  if (linked) g_player->addToCell();
  // The status bars and the paperdoll's war button show the new state.
  RefreshStatusGumps(g_player->serial);
  RefreshPaperdolls(g_player->serial);
}

void SendTextCommand(int type, const char* text) {
  if (!text) text = "";
  std::vector<uint8_t> message(4 + std::strlen(text) + 1);
  BuildTextCommand(message, static_cast<uint8_t>(type), text);
  SendMessage(message);
}

void StartTextCommand(const char* name, int mode, int number) {
  CopyToField(g_textCommand.name, sizeof g_textCommand.name, name ? name : "");
  g_textCommand.mode = mode;
  g_textCommand.number = number;
  if (mode == 0) {
    SendTargetedTextCommand(nullptr);
    return;
  }
  if (mode != 1 && mode != 2) return;
  g_targeting = true;
  SetCursorKind(19);
  g_targetCallback = SendTargetedTextCommand;
}

namespace {

// The text command a scroll graphic starts: 2 asks for an object, 1 for a location, 0 sends at once;
// -1 for any other graphic.
int ScrollCommandMode(uint16_t graphic) {
  switch (graphic) {
    case 899:
    case 3831:
    case 3832: return 2;
    case 3827:
    case 3828: return 1;
    case 3829:
    case 3830:
    case 3833: return 0;
    default: return -1;
  }
}

}  // namespace

void UseObject(WorldObject* object) {
  if (object == nullptr || !KZ_IS_VALID(object) || !object->isObject() || !object->isDynamic()) return;
  auto* item = static_cast<Item*>(object);
  g_macroLastObject = {item->serial, item->graphic};
  uint8_t message[16];
  if (item->isMap()) {
    Gump* window = static_cast<MapItem*>(item)->mapGump;
    if (window != nullptr && IsValidObject(window, __FILE__, __LINE__)) {
      window->bringToFront(0);
      return;
    }
    BuildUseRequest(message, item->serial);
    SendGameMessage(message);
    return;
  }
  const int mode = ScrollCommandMode(item->graphic);
  if (mode >= 0) {
    StartTextCommand("scroll", mode, 0);
    return;
  }
  BuildUseRequest(message, item->serial);
  SendGameMessage(message);
}

void SendTargetedTextCommand(WorldObject* target) {
  constexpr int kNumberCommand = 47, kNameCommand = 39;
  const TextCommand& c = g_textCommand;
  const bool byNumber = c.number != 0;
  char text[96] = "";
  bool send = false;
  if (c.mode == 0) {
    if (byNumber) std::snprintf(text, sizeof text, "%d", c.number);
    else std::snprintf(text, sizeof text, "%s", c.name);
    send = true;
  } else if (c.mode == 1 && target) {
    if (byNumber) std::snprintf(text, sizeof text, "%d %d %d %d", c.number, target->x, target->y, target->z);
    else std::snprintf(text, sizeof text, "%s %d %d %d", c.name, target->x, target->y, target->z);
    send = true;
  } else if (c.mode == 2 && target && target->isMobile()) {
    const int serial = static_cast<int>(static_cast<Mobile*>(target)->serial);
    if (byNumber) std::snprintf(text, sizeof text, "%d %d", c.number, serial);
    else std::snprintf(text, sizeof text, "%s %d", c.name, serial);
    send = true;
  }
  if (send) SendTextCommand(byNumber ? kNumberCommand : kNameCommand, text);
  if (c.mode != 0) CancelTargeting();
}

void RefreshSpeechLineText() {
  // The line's frames-per-second prefix is only current when its text is set again.
  if (g_optFrameCounter && g_speechLine) g_speechLine->refresh();
}
