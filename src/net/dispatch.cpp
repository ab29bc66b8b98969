/*
 * Maps each server message id to the function that handles it. The constant table lists the ids
 * with a short role and a default handler; on first use its handlers are copied into an array of
 * 256 slots indexed by id, and from then on lookups and replacements work on that array alone.
 * SetMessageHandler therefore changes what FindMessageHandler answers but not what the table
 * shows. A separate list says which ids a connection other than the current one may still act on,
 * and it does not consult the handlers.
 */
#include "net/dispatch.h"

#include <array>

#include "login/race_change.h"
#include "net/fight_messages.h"
#include "net/login_messages.h"
#include "net/logout_reply.h"
#include "net/message_codec.h"
#include "net/player_messages.h"
#include "net/range_message.h"
#include "net/world_messages.h"
#include "world/property_lists.h"

namespace {

// 0x73 and 0xB5 read their one byte and do nothing with it.
void HandlePing(const uint8_t* message) {
  // The cursor and the byte are both local, so a ping from the server leaves no trace: no reply is
  // sent from here, and the time of the last keep-alive is not touched.
  int32_t cursor = 0;
  uint8_t ignored;
  PacketReadU8(message, cursor, ignored);
}
// Forwards to the ping handler, so giving pings a real effect would give 0xB5 the same effect
// unless the two are separated first.
void HandleOneByteIgnored(const uint8_t* message) { HandlePing(message); }
// Gives 0xCD a handler that is not null, so a lookup can tell a message that is ignored on purpose
// from an entry still waiting for its handler.
void HandleIgnored(const uint8_t*) {}

}  // namespace

// The subsystems fill the null handlers as they are built. 0x33 is acted on by the dispatcher itself.
const MessageHandlerEntry g_messageHandlerTable[] = {
    {0x0B, "damage number over a mobile", nullptr},
    {0x11, "mobile status", nullptr},
    {0x15, "follow state", nullptr},
    {0x16, "status-bar flag list", nullptr},
    {0x17, "status-bar flag updates", nullptr},
    {0x1A, "world item", HandleWorldItem},
    {0x1B, "login confirmation", HandleLoginConfirm},
    {0x1C, "ASCII speech or system text", nullptr},
    {0x1D, "delete object", HandleDeleteObject},
    {0x20, "player update", HandlePlayerUpdate},
    {0x21, "move rejected", HandleMoveRejected},
    {0x22, "move acknowledged", HandleMoveAccepted},
    {0x23, "item drag animation", nullptr},
    {0x24, "open container", HandleOpenContainer},
    {0x25, "item added to a container", HandleContainerItem},
    {0x27, "lift rejected", HandleLiftRejected},
    {0x28, "held item reset", HandleHeldItemReset},
    {0x29, "held item done", HandleHeldItemDone},
    {0x2C, "death screen state", HandleDeathScreen},
    {0x2D, "mobile attributes", nullptr},
    {0x2E, "item worn by a mobile", HandleEquipItem},
    {0x2F, "combat notice", HandleCombatNotice},
    {0x30, "attack target", nullptr},
    {0x31, "read and dropped", nullptr},
    {0x33, "pause or resume message delivery", nullptr},
    {0x38, "pathfinding order", nullptr},
    {0x39, "group notices", nullptr},
    {0x3A, "skills", nullptr},
    {0x3B, "shop done", nullptr},
    {0x3C, "container contents", HandleContainerContent},
    {0x3E, "read and dropped", nullptr},
    {0x3F, "read and dropped", nullptr},
    {0x40, "read and dropped", nullptr},
    {0x41, "tile data patch", nullptr},
    {0x42, "art patch", nullptr},
    {0x43, "read and dropped", nullptr},
    {0x44, "read and dropped", nullptr},
    {0x45, "read and dropped", nullptr},
    {0x4E, "personal light level", nullptr},
    {0x4F, "global light level", HandleGlobalLight},
    {0x53, "login or game error notice", HandleErrorNotice},
    {0x54, "sound effect", nullptr},
    {0x55, "login complete", HandleLoginComplete},
    {0x56, "map pin edits", nullptr},
    {0x57, "read and dropped", nullptr},
    {0x5B, "game time", nullptr},
    {0x65, "weather", nullptr},
    {0x66, "book pages", nullptr},
    {0x69, "read and dropped", nullptr},
    {0x6A, "read and dropped", nullptr},
    {0x6C, "target cursor request", nullptr},
    {0x6D, "music", nullptr},
    {0x6E, "mobile animation", nullptr},
    {0x6F, "secure trade", nullptr},
    {0x70, "graphic effect", nullptr},
    {0x71, "bulletin board", nullptr},
    {0x72, "war mode", HandleWarMode},
    {0x73, "ping", HandlePing},
    {0x74, "vendor buy list", nullptr},
    {0x76, "map bounds", HandleMapBounds},
    {0x77, "mobile moved or changed", HandleMobileUpdate},
    {0x78, "mobile incoming", HandleMobileIncoming},
    {0x7B, "effect sequence", nullptr},
    {0x7C, "item or text picker", nullptr},
    {0x81, "character slots", HandleCharacterSlots},
    {0x82, "login denied", HandleLoginDenied},
    {0x85, "character deletion refused", HandleDeleteCharacterError},
    {0x86, "character list after a deletion", HandleCharacterListUpdate},
    {0x88, "open paperdoll", nullptr},
    {0x89, "corpse equipment", HandleCorpseEquipment},
    {0x8B, "sign gump", nullptr},
    {0x8C, "relay to a game server", HandleServerRelay},
    {0x90, "map item gump", nullptr},
    {0x92, "multi data patch", nullptr},
    {0x93, "book header", nullptr},
    {0x94, "skills data patch", nullptr},
    {0x95, "hue picker", nullptr},
    {0x97, "step ordered by the server", nullptr},
    {0x98, "mobile name", nullptr},
    {0x99, "target cursor with multi placement", nullptr},
    {0x9A, "ASCII text prompt", nullptr},
    {0x9E, "vendor sell list", nullptr},
    {0xA1, "hits of a mobile", nullptr},
    {0xA2, "mana of a mobile", nullptr},
    {0xA3, "stamina of a mobile", nullptr},
    {0xA5, "open web page", nullptr},
    {0xA6, "tip or notice window", nullptr},
    {0xA8, "server list", HandleServerList},
    {0xA9, "character list", HandleCharacterList},
    {0xAA, "current combatant", nullptr},
    {0xAB, "text query window", nullptr},
    {0xAE, "Unicode speech", nullptr},
    {0xAF, "mobile death", HandleMobileDeath},
    {0xB0, "server-described gump", nullptr},
    {0xB2, "chat command", nullptr},
    {0xB3, "chat text", nullptr},
    {0xB4, "target cursor with object-list preview", nullptr},
    {0xB5, "one byte read, ignored", HandleOneByteIgnored},
    {0xB7, "help text for an object", nullptr},
    {0xB8, "profile", nullptr},
    {0xB9, "feature flags", nullptr},
    {0xBA, "pointer arrow", nullptr},
    {0xBB, "read and dropped", nullptr},
    {0xBC, "season", nullptr},
    {0xBD, "client version request", nullptr},
    {0xBE, "version query", nullptr},
    {0xBF, "general information", HandleGeneralInfo},
    {0xC0, "hued graphic effect", nullptr},
    {0xC1, "localized message", nullptr},
    {0xC2, "Unicode text prompt", nullptr},
    {0xC3, "global queue list", nullptr},
    {0xC4, "mark or unmark a mobile", HandleMarkedObjects},
    {0xC6, "enable the map block check", nullptr},
    {0xC7, "particle graphic effect", nullptr},
    {0xC8, "update range", HandleUpdateRange},
    {0xC9, "read and dropped", nullptr},
    {0xCA, "read and dropped", nullptr},
    {0xCB, "global queue count", nullptr},
    {0xCC, "localized message with an ASCII affix", nullptr},
    {0xCD, "ignored", HandleIgnored},
    {0xCE, "internet-game-room session data", HandleIgrSession},
    {0xD0, "server-stored settings file", nullptr},
    {0xD1, "log-out confirmed", HandleLogoutOk},
    {0xD2, "mobile moved or changed (extended)", HandleMobileUpdateEx},
    {0xD3, "mobile incoming (extended)", HandleMobileIncomingEx},
    {0xD4, "book header (length-prefixed)", nullptr},
    {0xD6, "object property list", HandlePropertyList},
    {0xD8, "custom house design", nullptr},
    {0xDA, "mahjong table", nullptr},
    {0xDB, "transfer-crate log", nullptr},
    {0xDC, "property list revision", HandlePropertyListRevision},
    {0xDD, "compressed server-described gump", nullptr},
};
// Computed here because only this file sees the table's full size; the header declares it without
// a bound, so code elsewhere must use this count to walk it. A new entry is counted without
// further changes.
const int g_messageHandlerCount = sizeof g_messageHandlerTable / sizeof g_messageHandlerTable[0];

namespace {

// Answers a reference to the one shared array, so a handler stored through it is seen by every
// later lookup. The array is built at the first call, which lets other static initializers look up
// or install handlers without depending on the order in which files are initialized.
std::array<MessageHandler, 256>& Handlers() {
  static std::array<MessageHandler, 256> handlers = [] {
    // The braces set all 256 slots to null, so ids that the table does not list answer null
    // instead of a random pointer.
    std::array<MessageHandler, 256> h{};
    // Each entry lands in the slot of its own id, so the table's order does not matter here. If an
    // id were listed twice, the later entry would win.
    for (int i = 0; i < g_messageHandlerCount; ++i) h[g_messageHandlerTable[i].id] = g_messageHandlerTable[i].handler;
    return h;
  }();
  return handlers;
}

}  // namespace

// Any id is a valid index, since a uint8_t cannot exceed 255. Callers must check for null, which
// means either an entry without a handler, such as 0x11, or an id that is not in the table, such
// as 0x0C.
MessageHandler FindMessageHandler(uint8_t id) { return Handlers()[id]; }

MessageHandler SetMessageHandler(uint8_t id, MessageHandler handler) {
  // Read before the slot is overwritten, so the caller can restore it later by passing the answer
  // back in. Null is accepted both ways: installing it empties the slot, and getting it means the
  // slot was empty.
  MessageHandler old = Handlers()[id];
  Handlers()[id] = handler;
  return old;
}

// An id added to the table is refused here by default and must be listed below to be let through.
// For example, 0x73 answers true, while 0x1A answers false although it has a handler.
bool IsAllowedFromOtherConnection(uint8_t id) {
  switch (id) {
    // Being listed does not promise a handler: 0x0E and 0x35 are not in the table at all, and 0x33
    // has a null entry there, so the lookup can still answer null.
    case 0x0E: case 0x1B: case 0x33: case 0x35: case 0x73: case 0x8C:
    case 0xA9: case 0xBD: case 0xBE: case 0xBF: case 0xC3: case 0xCB:
      return true;
    default:
      return false;
  }
}
