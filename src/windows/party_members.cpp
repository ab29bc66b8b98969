#include "windows/party_members.h"

// Stand-in until the party list lands: there are no members to forget yet. The party list's own
// ClearPartyMembers (its ten members' serials and names emptied) replaces this file.
void ClearPartyMembers() {}
