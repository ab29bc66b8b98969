// Gumps for the framework tests: a gump whose operations run what the test gives them and log what
// reaches them, and a fixture that starts each test with an empty tree, a small back buffer and the
// options at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "world/world_object.h"

namespace gumptest {

extern std::vector<std::string> g_log;

class ScriptGump : public Gump {
 public:
  ScriptGump(std::string name, int x, int y, int w, int h, Gump* parent = nullptr);
  void update() override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void commitOnFocusLoss() override;
  bool isInputControl() const override { return inputControl; }
  bool isRelativeToGameArea() const override { return relative; }

  std::string name;
  std::function<void()> onUpdate;
  std::function<void()> onUp;
  std::function<void()> onClose;
  bool inputControl = false;
  bool relative = false;

 protected:
  void onDestroy() override;
};

// A gump with one layer of w x h pixels of one colour (0 leaves it see-through).
Gump* PictureGump(int x, int y, int w, int h, uint16_t colour, Gump* parent = nullptr);

// World objects of the kinds the manager asks about.
class TestObject : public WorldObject {
 public:
  TestObject(uint32_t serial_, bool mobile_, bool container_ = false, bool corpse_ = false)
      : mobile(mobile_), container(container_), corpse(corpse_) {
    serial = serial_;
  }
  bool isMobile() const override { return mobile; }
  bool isContainer() const override { return container; }
  bool isCorpse() const override { return corpse; }
  bool isPlayer() const override { return player; }
  bool mobile, container, corpse, player = false;
};

class GumpTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Clock of the test: g_getTickCount answers this.
  static uint32_t s_now;
};

}  // namespace gumptest
