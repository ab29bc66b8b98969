// Input for the application window sent from a second connection to its X display, as another client
// (a desktop's input tool) sends it: key presses and releases, pointer moves and button presses. Only
// where the tests are built with Xlib and the window is on an X display.
#pragma once

#include <memory>

namespace testsupport {

class XInputSender {
 public:
  // Connects to the display the application window is on; ok() is false without one.
  XInputSender();
  ~XInputSender();
  XInputSender(const XInputSender&) = delete;
  XInputSender& operator=(const XInputSender&) = delete;

  bool ok() const;
  // Each call is sent (flushed) before it returns. Keys are the letter keys 'a' to 'z'.
  void key(char letter, bool down);
  void movePointer(int x, int y);
  void leftButton(int x, int y, bool down);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace testsupport
