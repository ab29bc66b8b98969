/*
 * Keeps the player's party in g_partyList and changes it as the server's party messages arrive.
 * HandlePartyInfo reads a command byte and hands the same cursor to one reader, so the fields have
 * to be read in message order. Member lists and ordinary removals go through Refill, which
 * replaces the entries and asks for the status of each serial, and the leader flag is then taken
 * from the first entry. Texts go to the chat window, if one is open, and to the system text; an
 * invitation just leaves its sender and a pending flag.
 */
#include "windows/party.h"

#include <cstring>
#include <vector>

#include "gump/gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_gump.h"
#include "windows/status_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

PartyList g_partyList;

void PartyList::reset() {
  clearMembers();
  inviter = 0;
  invitationPending = false;
  canLootMe = false;
  leader = true;
}

void PartyList::clearMembers() {
  for (PartyMember& m : members) m = PartyMember{};
}

bool PartyList::isMember(uint32_t serial) const {
  // Free entries hold serial 0, so without this test a lookup of 0 would match an empty slot; find
  // needs the same guard.
  if (serial == 0) return false;
  for (const PartyMember& m : members) {
    if (m.serial == serial) return true;
  }
  return false;
}

PartyMember* PartyList::find(uint32_t serial) {
  if (serial == 0) return nullptr;
  for (PartyMember& m : members) {
    if (m.serial == serial) return &m;
  }
  return nullptr;
}

void ClearPartyMembers() { g_partyList.clearMembers(); }

namespace {

constexpr size_t kMostTextUnits = 2048;
constexpr int kPartyTextFont = 3;
constexpr const char* kPartyTextLanguage = "ENU";
constexpr char kNotOnline[] = "<Not Online>";

bool IsPlayer(uint32_t serial) { return g_player != nullptr && g_player->serial == serial; }

bool KnownMobile(uint32_t serial) {
  if (IsPlayer(serial)) return true;
  Item* item = FindItemBySerial(serial);
  return item != nullptr && item->isMobile();
}

void RequestStatus(uint32_t serial) {
  uint8_t m[16];
  BuildStatusRequest(m, 4, serial);
  SendGameMessage(m);
}

// Serials after the count, as many as the message holds up to the count and the list's size.
std::vector<uint32_t> ReadSerials(const uint8_t* message, int32_t& cursor, int count) {
  std::vector<uint32_t> serials;
  for (int i = 0; i < count && i < PartyList::kMembers; ++i) {
    uint32_t serial = 0;
    if (!PacketReadU32(message, cursor, serial)) break;
    serials.push_back(serial);
  }
  return serials;
}

// Replaces the whole list. The serials must come from ReadSerials, whose limit of kMembers keeps
// members[i] in range. A mobile that is not known here gets the placeholder name, a known one
// starts with an empty name, and status is requested for both. With bringBars, status bars already
// open move to their party slots.
void Refill(const std::vector<uint32_t>& serials, bool bringBars) {
  g_partyList.clearMembers();
  for (size_t i = 0; i < serials.size(); ++i) {
    PartyMember& member = g_partyList.members[i];
    member.serial = serials[i];
    if (!KnownMobile(serials[i])) {
      std::strcpy(member.name, kNotOnline);
    } else if (bringBars) {
      if (StatusGump* bar = FindStatusGumpBySerial(serials[i])) {
        bar->moveToPartySlot();
        bar->addPartyButtons();
        bar->active = true;
        ClampGumpToScreen(bar);
      }
    }
    RequestStatus(serials[i]);
  }
}

void MemberList(const uint8_t* message, int32_t& cursor) {
  uint8_t count = 0;
  if (!PacketReadU8(message, cursor, count)) return;
  Refill(ReadSerials(message, cursor, count), true);
  // The first entry leads: for the list A, B the flag is set when the player is A and cleared when
  // the player is B.
  g_partyList.leader = IsPlayer(g_partyList.members[0].serial);
  if (!IsValidObject(g_partyGump, __FILE__, __LINE__)) return;
  if (g_partyList.leader) {
    g_partyGump->refreshRows();
    g_partyGump->addAddMemberButton();
  } else {
    g_partyGump->clearRows();
    g_partyGump->removeAddMemberButton();
  }
}

void MemberRemoved(const uint8_t* message, int32_t& cursor) {
  uint8_t count = 0;
  uint32_t removed = 0;
  if (!PacketReadU8(message, cursor, count) || !PacketReadU32(message, cursor, removed)) return;
  const std::vector<uint32_t> rest = ReadSerials(message, cursor, count);
  // The list still holds the old party here, so members[0] is the leader from before the removal;
  // clearing it earlier would break the test. In a party A, B, C with B as the player, removing C
  // refills the list with A and B, while removing A or B ends the party.
  if (removed != g_partyList.members[0].serial && !IsPlayer(removed)) {
    g_partyList.clearMembers();
    CloseStatusGumpsOf(removed);
    Refill(rest, false);
    g_partyList.leader = IsPlayer(g_partyList.members[0].serial);
    return;
  }
  // The leader left or the player was removed: the party is over for the player.
  g_partyList.clearMembers();
  for (uint32_t serial : rest) CloseStatusGumpsOf(serial);
  g_partyList.leader = true;
  if (!IsValidObject(g_partyGump, __FILE__, __LINE__)) return;
  g_partyGump->refreshRows();
  g_partyGump->addAddMemberButton();
}

void PartyText(const uint8_t* message, int32_t& cursor) {
  uint32_t sender = 0;
  if (!PacketReadU32(message, cursor, sender)) return;
  std::u16string text;
  uint16_t unit = 0;
  // The text ends at a zero unit, at the end of the message or at kMostTextUnits, whichever comes
  // first.
  while (text.size() < kMostTextUnits && PacketReadU16(message, cursor, unit) && unit != 0) {
    text.push_back(static_cast<char16_t>(unit));
  }
  const std::u16string line = PartyTextLine(sender, text);
  if (g_partyChatGump != nullptr && IsValidObject(g_partyChatGump, __FILE__, __LINE__)) g_partyChatGump->addLine(line);
  ShowUnicodeSystemText(g_optPartyMessageColor, kPartyTextFont, line, kPartyTextLanguage);
}

void Invitation(const uint8_t* message, int32_t& cursor) {
  uint32_t inviter = 0;
  if (!PacketReadU32(message, cursor, inviter)) return;
  g_partyList.inviter = inviter;
  g_partyList.invitationPending = true;
}

}  // namespace

std::u16string PartyTextLine(uint32_t sender, const std::u16string& text) {
  const PartyMember* member = g_partyList.find(sender);
  if (member == nullptr) return {};
  std::u16string line = u"[";
  // Going through unsigned char stops a byte above 127 from being sign-extended where char is
  // signed: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* c = member->name; *c != 0; ++c) line.push_back(static_cast<unsigned char>(*c));
  line += u"]: ";
  return line + text;
}

void HandlePartyInfo(const uint8_t* message, int32_t& cursor) {
  uint8_t command = 0;
  if (!PacketReadU8(message, cursor, command)) return;
  switch (command) {
    case 1: MemberList(message, cursor); break;
    case 2: MemberRemoved(message, cursor); break;
    case 3:
    case 4:
    case 5: PartyText(message, cursor); break;
    case 7: Invitation(message, cursor); break;
    default: break;
  }
}
