#include "windows/party.h"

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
