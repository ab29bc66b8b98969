// Desktop icons: a double click activates (once), a slow press does nothing, a right release
// removes the icon, mass closing leaves it, and a skill icon sends "N 0" (nothing for a number the
// skill table does not have).
#include "gump/gump_manager.h"
#include "windows/icon_gumps.h"
#include "windows/skills.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;

class IconGumpsTest : public worldtest::WorldTest {
 protected:
  void TearDown() override {
    DestroyAllGumps();
    WorldTest::TearDown();
  }
  template <class Icon>
  static Icon* make(int number) {
    auto* icon = new Icon(10, 10, number);
    AddGump(icon, nullptr);
    return icon;
  }
  static void press(Gump* g) {
    g->onMouseDown(2, 2);
    g->onMouseUp(2, 2);
  }
};

Bytes UseSkill(const char* text) {
  Bytes m = {0x12, 0x00, 0x00, 0x24};
  for (const char* p = text; *p; ++p) m.push_back(uint8_t(*p));
  m.push_back(0);
  m[2] = uint8_t(m.size());
  return m;
}

TEST_F(IconGumpsTest, ADoubleClickUsesTheSkillOnce) {
  SkillIconGump* icon = make<SkillIconGump>(3);
  press(icon);
  EXPECT_TRUE(sent.empty());
  press(icon);
  EXPECT_EQ(sent, std::vector<Bytes>{UseSkill("3 0")});
  EXPECT_EQ(g_lastSkillUsed, 3);
  // A third press starts a new pair.
  press(icon);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(IconGumpsTest, ASlowPressDoesNothing) {
  SpellIconGump* icon = make<SpellIconGump>(4);
  icon->onMouseDown(2, 2);
  worldtest::g_now += GetDoubleClickTime() + 1;
  icon->onMouseTick();
  icon->onMouseUp(2, 2);
  press(icon);
  EXPECT_TRUE(sent.empty());
}

TEST_F(IconGumpsTest, ADoubleClickCastsTheSpell) {
  SpellIconGump* icon = make<SpellIconGump>(4);
  press(icon);
  press(icon);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(IconGumpsTest, ASkillOutsideTheTableSendsNothing) {
  for (int skill : {-1, 55, 1000}) {
    SkillIconGump* icon = make<SkillIconGump>(skill);
    press(icon);
    press(icon);
    EXPECT_TRUE(sent.empty()) << skill;
  }
}

TEST_F(IconGumpsTest, IconsOutliveMassClosingAndGoOnARightRelease) {
  SpellIconGump* spell = make<SpellIconGump>(1);
  make<SkillIconGump>(2);
  make<AbilityIconGump>(1);
  CloseDisposableGumps();
  CloseTransientGumps();
  int icons = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) icons += g->isSpellIconGump() || g->isSkillIconGump() || g->isAbilityIconGump();
  EXPECT_EQ(icons, 3);
  spell->onRightMouseUp(2, 2);
  EXPECT_FALSE(IsValidObject(spell, __FILE__, __LINE__));
}

}  // namespace
