// Weapon abilities: the moves of the weapon in the player's hands, the combat book's weapon lists and
// the selection the server is told of.
#include "windows/spell_messages.h"
#include "world/weapon_abilities.h"
#include "world_fixture.h"

namespace {

using testsupport::Bytes;

// 0xD7 subcommand 25 from the test player with the ability as its one integer.
// 0xD7 subcommand 25 with one argument of type 0 (its type byte, then the 32-bit value).
Bytes Selection(uint32_t player, uint8_t ability) {
  // The length 15 is 1 byte of id, 2 of length, 4 of serial, 2 of subcommand, 1 of type, 4 of
  // value and the closing 0x0A. Numbers go high byte first, so the ability is the last byte of its
  // value.
  return {0xD7, 0, 15, static_cast<uint8_t>(player >> 24), static_cast<uint8_t>(player >> 16),
          static_cast<uint8_t>(player >> 8), static_cast<uint8_t>(player), 0, 25, 0, 0, 0, 0, ability, 0x0A};
}

// The selected ability and the current weapon graphic are globals that outlive a test, so they are
// cleared on both sides of it.
class WeaponAbilitiesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_selectedAbility = 0;
    g_currentWeaponGraphic = 0;
  }
  void TearDown() override {
    g_selectedAbility = 0;
    g_currentWeaponGraphic = 0;
    WorldTest::TearDown();
  }
  Item* hold(uint32_t serial, uint16_t graphic, int layer) {
    Item* weapon = CreateItemByClassRule(serial, graphic, 0, true);
    JoinServerObjectList(weapon);
    weapon->equipOn(g_player, layer);
    return weapon;
  }
};

TEST_F(WeaponAbilitiesTest, TheHandsGiveTheCurrentAbilities) {
  UpdateCurrentWeapon();
  // Empty hands count as graphic 0, which has abilities 5 and 11. Icons run from 20992 for ability
  // 1, so 5 gives 20996 and 11 gives 21002.
  EXPECT_EQ(GetCurrentPrimaryAbility(), 5);
  EXPECT_EQ(GetCurrentSecondaryAbility(), 11);
  EXPECT_EQ(GetPrimaryAbilityIcon(), 20996);
  EXPECT_EQ(GetSecondaryAbilityIcon(), 21002);
  Item* twoHanded = hold(0x40000600, 5112, 2);  // 3 / 11
  UpdateCurrentWeapon();
  EXPECT_EQ(g_currentWeaponGraphic, 5112);
  EXPECT_EQ(GetCurrentPrimaryAbility(), 3);
  hold(0x40000601, 3568, 1);  // layer 1 wins
  UpdateCurrentWeapon();
  EXPECT_EQ(GetCurrentPrimaryAbility(), 13);
  EXPECT_STREQ(GetAbilityName(GetCurrentPrimaryAbility()), "Whirlwind Attack");
  EXPECT_STREQ(GetAbilityName(GetCurrentSecondaryAbility()), "Paralyzing Blow");
  (void)twoHanded;
  // The last four bytes are the serial, here 0x40000601. The stored graphic must be updated again
  // after the deletions before it reads 0.
  handle({0x1D, 0x40, 0, 0x06, 0x01});  // the server deletes both
  handle({0x1D, 0x40, 0, 0x06, 0x00});
  UpdateCurrentWeapon();
  EXPECT_EQ(g_currentWeaponGraphic, 0);
}

TEST_F(WeaponAbilitiesTest, EveryWeaponOfABookListHasThatAbility) {
  // The call is given no array size, so this must hold the longest list.
  uint16_t list[16];
  int bareHanded = 0;
  for (int n = 1; n <= kAbilityCount; ++n) {
    const int count = GetAbilityWeaponList(n, list);
    ASSERT_GT(count, 0) << n;
    for (int i = 0; i < count; ++i) {
      if (list[i] == 0) ++bareHanded;
      // An ability can be primary on one weapon and secondary on another: 5 is primary for bare
      // hands but secondary for 3573.
      EXPECT_TRUE(GetPrimaryAbility(list[i]) == n || GetSecondaryAbility(list[i]) == n) << n << " " << list[i];
    }
  }
  EXPECT_EQ(bareHanded, 2);  // Disarm and Paralyzing Blow
  EXPECT_EQ(GetAbilityWeaponList(0, list), 0);
  EXPECT_EQ(GetAbilityWeaponList(30, list), 0);
  EXPECT_EQ(GetAbilityWeaponList(5, nullptr), 0);
}

TEST_F(WeaponAbilitiesTest, NamesTextsAndArts) {
  struct Case {
    int n;
    const char* name;
    uint32_t nameCliloc, descriptionCliloc;
    int icon;
  };
  // For 1 to 29 the name is 1028837 + n, the description 1061692 + n and the icon 20991 + n.
  // Outside that range the name number and icon fall back to those of ability 1, while the
  // description number keeps counting.
  for (const Case& c : {Case{1, "Armor Ignore", 1028838, 1061693, 20992}, Case{29, "Force of Nature", 1028866, 1061721, 21020},
                        Case{0, "Invalid", 1028838, 1061692, 20992}, Case{30, "Invalid", 1028838, 1061722, 20992}}) {
    EXPECT_STREQ(GetAbilityName(c.n), c.name) << c.n;
    EXPECT_EQ(GetAbilityNameCliloc(c.n), c.nameCliloc) << c.n;
    EXPECT_EQ(GetAbilityDescriptionCliloc(c.n), c.descriptionCliloc) << c.n;
    EXPECT_EQ(GetAbilityIconGump(c.n), c.icon) << c.n;
  }
  struct Weapon {
    uint16_t graphic;
    int primary, secondary;
  };
  for (const Weapon w : {Weapon{3568, 13, 11}, Weapon{3569, 13, 11}, Weapon{10154, 5, 11}, Weapon{10231, 5, 11},
                         Weapon{11569, 16, 29}, Weapon{3573, 6, 5}, Weapon{0, 5, 11}}) {
    EXPECT_EQ(GetPrimaryAbility(w.graphic), w.primary) << w.graphic;
    EXPECT_EQ(GetSecondaryAbility(w.graphic), w.secondary) << w.graphic;
  }
}

TEST_F(WeaponAbilitiesTest, TogglingTellsTheServerAndTheServerMayClear) {
  const uint32_t player = g_player->serial;
  // The first call selects 7, the second clears it and sends 0. Since 30 is out of range and sends
  // nothing, four calls make three messages.
  ToggleAbility(7);
  ToggleAbility(7);
  ToggleAbility(30);  // nothing
  ToggleAbility(2);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], Selection(player, 7));
  EXPECT_EQ(sent[1], Selection(player, 0));
  EXPECT_EQ(sent[2], Selection(player, 2));
  EXPECT_EQ(g_selectedAbility, 2);
  // Subcommand 0x21 clears the selection locally; no message goes back, so the count stays at 3.
  handle({0xBF, 0, 5, 0, 0x21});
  EXPECT_EQ(g_selectedAbility, 0);
  EXPECT_EQ(sent.size(), 3u);
}

}  // namespace
