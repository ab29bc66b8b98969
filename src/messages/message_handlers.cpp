/*
 * Ties message ids to the functions that handle them, in one table that is walked once per call to
 * fill the transport's dispatch. The handlers live in the login, text, world and messages modules;
 * nothing is decoded here. Each row is independent, so their order carries no meaning beyond
 * keeping the ids ascending for the reader.
 */
#include "messages/message_handlers.h"

#include "login/login_messages.h"
#include "login/logout_reply.h"
#include "login/race_change.h"
#include "messages/fight_messages.h"
#include "messages/general_info.h"
#include "messages/house_design_messages.h"
#include "messages/player_messages.h"
#include "messages/range_message.h"
#include "messages/small_messages.h"
#include "messages/status_messages.h"
#include "messages/world_messages.h"
#include "net/dispatch.h"
#include "text/speech_messages.h"
#include "world/property_lists.h"

// Ids without a row are left as the dispatch had them. Each handler here takes just the message
// pointer. Functions that also need a read cursor, such as HandleHouseRevisionInfo, cannot stand
// in the table and are reached through HandleGeneralInfo under 0xBF.
void RegisterMessageHandlers() {
  // Static and constant, so the table is not rebuilt on each call. One function may serve several
  // ids: DiscardMessageC9 stands for both 0xC9 and 0xCA.
  static const struct {
    uint8_t id;
    MessageHandler handler;
  } kHandlers[] = {
      {0x11, HandleMobileStatus},
      {0x15, HandleFollow},
      {0x17, HandleStatusBarFlagUpdate},
      {0x1A, HandleWorldItem},
      {0x1B, HandleLoginConfirm},
      {0x1C, HandleAsciiSpeech},
      {0x1D, HandleDeleteObject},
      {0x20, HandlePlayerUpdate},
      {0x21, HandleMoveRejected},
      {0x22, HandleMoveAccepted},
      {0x24, HandleOpenContainer},
      {0x25, HandleContainerItem},
      {0x27, HandleLiftRejected},
      {0x28, HandleHeldItemReset},
      {0x29, HandleHeldItemDone},
      {0x2C, HandleDeathScreen},
      {0x2E, HandleEquipItem},
      {0x2F, HandleCombatNotice},
      {0x30, HandleAttackTarget},
      {0x3A, HandleSkills},
      {0x3C, HandleContainerContent},
      {0x4F, HandleGlobalLight},
      {0x53, HandleErrorNotice},
      {0x55, HandleLoginComplete},
      {0x72, HandleWarMode},
      {0x76, HandleMapBounds},
      {0x77, HandleMobileUpdate},
      {0x78, HandleMobileIncoming},
      {0x81, HandleCharacterSlots},
      {0x82, HandleLoginDenied},
      {0x85, HandleDeleteCharacterError},
      {0x86, HandleCharacterListUpdate},
      {0x89, HandleCorpseEquipment},
      {0x8C, HandleServerRelay},
      {0x97, HandleForcedStep},
      {0xA8, HandleServerList},
      {0xA9, HandleCharacterList},
      {0xAA, HandleCombatant},
      {0xAE, HandleUnicodeSpeech},
      {0xAF, HandleMobileDeath},
      {0xB9, HandleFeatureFlags},
      {0xBA, HandlePointerArrow},
      {0xBB, DiscardMessageBB},
      {0xBC, HandleSeason},
      {0xBD, HandleVersionRequest},
      {0xBE, HandleVersionQuery},
      {0xBF, HandleGeneralInfo},
      {0xC1, HandleLocalizedMessage},
      {0xC4, HandleMarkedObjects},
      {0xC8, HandleUpdateRange},
      {0xC9, DiscardMessageC9},
      {0xCA, DiscardMessageC9},
      {0xCC, HandleLocalizedMessageAffix},
      {0xCE, HandleIgrSession},
      {0xD1, HandleLogoutOk},
      {0xD2, HandleMobileUpdateEx},
      {0xD3, HandleMobileIncomingEx},
      {0xD6, HandlePropertyList},
      {0xD8, HandleHouseDesign},
      {0xDC, HandlePropertyListRevision},
  };
  for (const auto& entry : kHandlers) SetMessageHandler(entry.id, entry.handler);
}
