// The party the server keeps for the player: up to ten members (the first leads), the last
// invitation and the player's loot permission. Status bars, target bars and the world view ask
// whether a mobile is a member.
#pragma once

#include <cstdint>
#include <string>

struct PartyMember {
  uint32_t serial = 0;
  char name[30] = {};
};

struct PartyList {
  static constexpr int kMembers = 10;
  PartyMember members[kMembers];
  uint32_t inviter = 0;
  bool invitationPending = false;
  bool canLootMe = false;
  // The player may add and remove members: he leads the party, or is in none.
  bool leader = true;

  // Start-up: no members, no invitation, leader set.
  void reset();
  // Empties every entry (serial and name).
  void clearMembers();
  bool isMember(uint32_t serial) const;
  // The entry of a serial, or null.
  PartyMember* find(uint32_t serial);
};

extern PartyList g_partyList;

// The log-out empties the member list (the party ends with the session).
void ClearPartyMembers();

// 0xBF subcommand 6 from the server, the cursor after the subcommand: the member list, a removal,
// a party text or an invitation.
void HandlePartyInfo(const uint8_t* message, int32_t& cursor);
// The line a party text is shown as: "[name]: text" for a member, empty for anyone else.
std::u16string PartyTextLine(uint32_t sender, const std::u16string& text);
