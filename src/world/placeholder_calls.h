// Calls into the walking, path search, update range and property list code, which the world model's
// handlers make before that code exists. Each placeholder counts its calls and keeps its last
// arguments so that the handlers can be checked.
#pragma once

#include <cstdint>

struct PlaceholderCalls {
  int setMapPosition = 0;
  int mapX = 0, mapY = 0, mapZ = 0;
  int resetMovement = 0;
  int resetSequence = 0, resetX = 0, resetY = 0, resetZ = 0;
  int walkAcks = 0;
  int lastAckSequence = -1;
  int clearMovementState = 0;
  int findPath = 0;
  int resetPropertyLists = 0;
  int resetLoadedBlocks = 0;
  int setMapFacet = 0;
};
extern PlaceholderCalls g_placeholderCalls;

// Turns asked of the walk code, and the text commands started on objects.
struct ActionPlaceholderCalls {
  int turnRequests = 0;
  int lastTurnDirection = -1;
  int textCommands = 0;
  int lastTextCommandMode = -1;
};
extern ActionPlaceholderCalls g_actionPlaceholderCalls;
