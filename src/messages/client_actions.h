// What the client does on the player's behalf and on the server's word: starting the world afresh,
// war mode, and the text commands.
#pragma once

class WorldObject;

// Every world entry starts the world afresh; a logout also stops the game-room sessions.
void ResetWorldState();
void ResetWorldStateForLogout();
// Asks the server for war (1), peace (0) or the opposite of the current mode (-1).
void RequestWarMode(int wanted);
// The server's war-mode state for the player.
void ApplyWarMode(int state);
// Text commands (0x12): sent at once, or once a location (mode 1) or a mobile (mode 2) is chosen.
void SendTextCommand(int type, const char* text);
void StartTextCommand(const char* name, int mode, int number);
void SendTargetedTextCommand(WorldObject* target);
// Uses a dynamic object: a map opens or comes to the front, a scroll starts its text command, anything
// else asks the server to use it (0x06). The object becomes the macros' last object.
void UseObject(WorldObject* object);
// After each frame: with the frame counter on, the speech line shows its text again.
void RefreshSpeechLineText();
