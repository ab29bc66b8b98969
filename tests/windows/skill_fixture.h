// The fixture of the skill, tips and menubar window tests: a world with the player, the data set's
// fonts and gump pictures, the skills data pair (Anatomy not usable), a gump system over an 800 x 600
// view, the system lines shown and the sent messages captured.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "gump/gump.h"
#include "view/gump_art_source.h"
#include "world/world_fixture.h"

namespace skilltest {

constexpr int kAnatomy = 1;  // the one skill without the usable flag

class SkillsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A press and release at a point of a gump (local), with the clock moved on past a double click.
  static void click(Gump* gump, int x, int y);
  static void press(Gump* gump, int x, int y);
  static void release(Gump* gump, int x, int y);
  static void advance(uint32_t ms) { worldtest::g_now += ms; }
  // The first top-level gump of a type name, and how many there are.
  static Gump* find(const char* typeName);
  static int count(const char* typeName);
  std::vector<std::string> lines;  // the system lines shown

 private:
  std::unique_ptr<viewtest::GumpFilesSource> m_arts;
};

}  // namespace skilltest
