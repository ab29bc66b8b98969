// A character's profile: a scrolling parchment with the server's header line, the profile text and
// a fixed text. The player's own profile text may be edited in the window; closing it sends the
// edited text back (client message 0xB8 mode 1) when it changed. The server's 0xB8 opens it.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class ThumbGump;

class ProfileGump : public Gump {
 public:
  // Each text holds at most this many characters.
  static constexpr size_t kTextMax = 1023;
  // Typing stops once the edited text holds this many characters.
  static constexpr size_t kEditMax = 511;

  // Note the order: the fixed text before the profile text.
  ProfileGump(const std::u16string& header, const std::u16string& fixedText, const std::u16string& profileText,
              bool editable, uint32_t serial);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void resize(int width, int height, int unused) override;
  void onKey(int key) override;
  void commitOnFocusLoss() override { commitEdit(); }
  bool isProfileGump() const override { return true; }

  void commitEdit();
  void layout();
  // Starts editing as a click on the window does (own, not minimized profiles only).
  void startEditing();

  std::u16string header, profileText, fixedText;
  std::u16string receivedProfile, receivedFixed;
  bool editable = false;
  uint32_t serial = 0;
  bool editing = false;
  size_t caret = 0;
  int scroll = 0, maxScroll = 0;
  ThumbGump* thumb = nullptr;

 protected:
  void onDestroy() override;

 private:
  std::u16string& editTarget() { return editable ? profileText : fixedText; }
  bool m_held = false;
  int m_pressX = 0, m_pressY = 0;
  uint32_t m_pressTime = 0;
  int m_clicks = 0;
};

// Opens (or brings onto the screen) the profile of the message's serial (server message 0xB8).
void HandleProfileReply(const uint8_t* message);
// The open profile of the serial, or null.
ProfileGump* FindProfileGump(uint32_t serial);
