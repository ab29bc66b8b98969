// Ctrl, Shift and Alt pressed and released as the keyboard does it: key events posted to the window's
// queue, each carrying the modifiers held once it happened.
#pragma once

#include "platform/keys.h"

namespace testsupport {

// Posts the key-down (down) or key-up events of the modifier keys named, one key after the other.
void PostModifierKeys(const platform::KeyModifiers& keys, bool down);
// Presses the keys named and takes their messages from the queue, as the main loop does.
void HoldModifiers(const platform::KeyModifiers& keys);
// Releases every key held, the same way.
void ReleaseModifiers();

}  // namespace testsupport
