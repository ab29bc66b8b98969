// The party list's entry point for leaving the world: a log-out to the main menu forgets every
// member of the player's party.
#pragma once

void ClearPartyMembers();
