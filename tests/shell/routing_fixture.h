// Scene and recorders shared by the window-procedure tests: gumps that log what reaches them, a
// speech line that logs what it is given, and the globals put back to their defaults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/gump.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "text/speech_line.h"

namespace routing_test {

extern std::vector<std::string> g_log;

class RecordingGump : public Gump {
 public:
  RecordingGump(const char* name, int x, int y, int w, int h, Gump* parent = nullptr);
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onKey(int code) override;
  void onChildChanged(Gump* child) override;
  bool isBarkGump() const override { return bark; }
  bool isItemLabelGump() const override { return itemLabel; }
  bool isInputControl() const override { return inputControl; }
  bool isGenericGump() const override { return generic; }
  bool keepsMouseUnpressed() const override { return carriesDrag; }

  std::string name;
  bool releaseOnUp = true;      // as the common "release capture" body does
  bool carriesDrag = false;     // keeps the mouse past the release, as an item in hand does
  bool destroyOnDown = false;   // closes itself from its own press
  bool bark = false;
  bool itemLabel = false;
  bool inputControl = false;
  bool generic = false;
  bool logTicks = true;
};

class RecordingSpeechLine : public SpeechLine {
 public:
  bool handleKeyDown(uint32_t virtualKey, uint32_t keyData) override;
  void handleChar(int code) override;
  void sendPromptReply(int type, const std::u16string& text) override;
  std::u16string typed;
  bool takesKeys = true;
};

class RoutingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  intptr_t send(platform::Msg kind, uint32_t wParam = 0, int64_t lParam = 0, int x = 0, int y = 0);
  void press(platform::Msg kind, int x, int y) { send(kind, 0, 0, x, y); }
  void setModifiers(bool ctrl, bool shift, bool alt);

  RecordingSpeechLine speech;
  platform::KeyModifiers mods;
};

}  // namespace routing_test
