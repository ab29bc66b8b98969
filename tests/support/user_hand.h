// The user's hand on the mouse, for window tests: the pointer moved to a screen point with the hover
// step run there, presses and releases sent through the main window's procedure, and time passing
// on the driven clock with the hover step run again.
#pragma once

#include <cstdint>

namespace testsupport {

class UserHand {
 public:
  // clock: the driven millisecond clock the tests' tick source reads.
  explicit UserHand(uint32_t& clock);
  ~UserHand();
  UserHand(const UserHand&) = delete;
  UserHand& operator=(const UserHand&) = delete;

  void moveTo(int x, int y);
  void press(int x, int y);
  void release(int x, int y);
  void rightClick(int x, int y);
  // Time passes with the pointer where it is.
  void wait(uint32_t ms);

 private:
  void send(int kind, int x, int y);
  uint32_t& m_clock;
  int m_pointer[2] = {0, 0};
};

}  // namespace testsupport
