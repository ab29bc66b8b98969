/*
 * Plays mouse input into the main window's procedure: presses, releases and right clicks all go
 * through send, which moves the pointer first, so the hover step has run at that point before the
 * button message arrives.
 */
#include "support/user_hand.h"

#include "platform/mouse.h"
#include "platform/window.h"
#include "gump/gump.h"
#include "shell/main_window.h"

namespace testsupport {

// Capture is shared beyond this object, so it is cleared here and again in the destructor.
UserHand::UserHand(uint32_t& clock) : m_clock(clock) { SetCapturedGump(nullptr); }

UserHand::~UserHand() {
  SetCapturedGump(nullptr);
  platform::OverrideMouseClientPosition(nullptr);
}

void UserHand::moveTo(int x, int y) {
  m_pointer[0] = x;
  m_pointer[1] = y;
  platform::OverrideMouseClientPosition(m_pointer);
  UpdateHover();
}

void UserHand::send(int kind, int x, int y) {
  moveTo(x, y);
  MainWndProc(platform::WindowMessage{static_cast<platform::Msg>(kind), 0, 0, x, y});
}

void UserHand::press(int x, int y) { send(static_cast<int>(platform::Msg::LButtonDown), x, y); }
void UserHand::release(int x, int y) { send(static_cast<int>(platform::Msg::LButtonUp), x, y); }

void UserHand::rightClick(int x, int y) {
  send(static_cast<int>(platform::Msg::RButtonDown), x, y);
  send(static_cast<int>(platform::Msg::RButtonUp), x, y);
}

void UserHand::wait(uint32_t ms) {
  // Advances the caller's own clock, which must outlive this object.
  m_clock += ms;
  UpdateHover();
}

}  // namespace testsupport
