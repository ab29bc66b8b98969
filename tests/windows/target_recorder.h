// What the target cursor was handed: the object of the last answer and how many answers came.
#pragma once

class WorldObject;

namespace targettest {

inline WorldObject* g_targeted = nullptr;
inline int g_targetCalls = 0;

// The target callback: keeps what the player aimed at.
inline void RecordTarget(WorldObject* object) {
  g_targeted = object;
  ++g_targetCalls;
}

}  // namespace targettest
