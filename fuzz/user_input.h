// A user's input handed to the client as the main loop hands it on: the pointer moved, buttons pressed and
// released, keys and typed text posted to the window's queue as the event pump posts them, then taken by the
// window procedure. For the programs that measure what input costs in the world a player has (the full
// world's input fuzz target and its benchmark).
#pragma once

#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "shell/startup.h"

namespace userinput {

// The keyboard's scan codes (the numbers the event pump reads) of the keys the programs press by name.
constexpr int kEnter = 40, kEscape = 41, kTab = 43, kLeftCtrl = 224, kLeftShift = 225, kLeftAlt = 226;

inline int* Pointer() {
  static int pointer[2] = {320, 240};
  return pointer;
}

// The pointer moved to x, y of the window, as the pump reports a motion.
inline void MovePointer(int x, int y) {
  Pointer()[0] = x;
  Pointer()[1] = y;
  platform::OverrideMouseClientPosition(Pointer());
  platform::RecordPointerMotion(x, y);
  platform::PostWindowMessage({platform::Msg::MouseMove, 0, 0, x, y});
}

// A button press or release at x, y (the pointer there first).
inline void Button(platform::Msg kind, int x, int y) {
  MovePointer(x, y);
  platform::PostWindowMessage({kind, 0, 0, x, y});
}

// The modifier keys pressed (or released) as the keyboard does, one after the other.
inline void PostModifiers(const platform::KeyModifiers& mods, bool down) {
  platform::KeyModifiers held = down ? platform::KeyModifiers{} : mods;
  auto one = [&](bool on, int scancode, bool platform::KeyModifiers::*which) {
    if (!on) return;
    held.*which = down;
    platform::PostKeyEvent(scancode, down, false, held);
  };
  one(mods.ctrl, kLeftCtrl, &platform::KeyModifiers::ctrl);
  one(mods.shift, kLeftShift, &platform::KeyModifiers::shift);
  one(mods.alt, kLeftAlt, &platform::KeyModifiers::alt);
}

// A key pressed and released.
inline void Key(int scancode, const platform::KeyModifiers& mods = {}) {
  platform::PostKeyEvent(scancode, true, false, mods);
  platform::PostKeyEvent(scancode, false, false, mods);
}

// Hands the window procedure what is queued, as the main loop's pass does; true when a Quit was taken (the
// program's end).
inline bool Dispatch() { return DispatchWindowMessages().has_value(); }

}  // namespace userinput
