/*
 * Posts modifier keys as window key events, then drains the queue. g_held carries the pressed
 * state from one call to the next, so ReleaseModifiers knows which keys to let go.
 */
#include "support/held_keys.h"

#include "platform/window.h"

namespace testsupport {
namespace {

// SDL scancodes of the left Ctrl, Shift and Alt.
constexpr int kScanLeftCtrl = 224, kScanLeftShift = 225, kScanLeftAlt = 226;

platform::KeyModifiers g_held;

void TakeQueuedMessages() {
  platform::WindowMessage message;
  while (platform::PeekWindowMessage(message)) {
  }
}

}  // namespace

void PostModifierKeys(const platform::KeyModifiers& keys, bool down) {
  struct Key {
    bool wanted;
    bool platform::KeyModifiers::*flag;
    int scancode;
  };
  for (const Key& key : {Key{keys.ctrl, &platform::KeyModifiers::ctrl, kScanLeftCtrl},
                         Key{keys.shift, &platform::KeyModifiers::shift, kScanLeftShift},
                         Key{keys.alt, &platform::KeyModifiers::alt, kScanLeftAlt}}) {
    if (!key.wanted) continue;
    // Set before the post, so the event carries the state after its own key: pressing Ctrl and
    // Shift from none sends ctrl, then ctrl and shift.
    g_held.*key.flag = down;
    platform::PostKeyEvent(key.scancode, down, false, g_held);
  }
}

void HoldModifiers(const platform::KeyModifiers& keys) {
  PostModifierKeys(keys, true);
  TakeQueuedMessages();
}

void ReleaseModifiers() {
  const platform::KeyModifiers held = g_held;
  PostModifierKeys(held, false);
  TakeQueuedMessages();
}

}  // namespace testsupport
