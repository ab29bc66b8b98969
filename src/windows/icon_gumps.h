// The desktop icons: a spell, a skill or a combat ability dragged out onto the screen as a small
// shortcut of its own. A double click casts the spell, uses the skill or toggles the ability; a
// drag moves the icon; a right-button release removes it. They hold only their number, so they
// outlive the book, window or weapon they came from, and are saved in the desktop file.
#pragma once

#include "gump/icon_gump.h"

class SpellIconGump : public IconGump {
 public:
  // Spells are counted from 1.
  SpellIconGump(int x, int y, int spell);
  bool isSpellIconGump() const override { return true; }
  void activate(int, int) override;
  // Drawn again, tinted while the spell is on.
  void refreshArt();
  int spell;
};

class SkillIconGump : public IconGump {
 public:
  SkillIconGump(int x, int y, int skill);
  bool isSkillIconGump() const override { return true; }
  // Uses the skill (0x12 type 0x24); a number outside the skill table sends nothing.
  void activate(int, int) override;
  int skill;
};

class AbilityIconGump : public IconGump {
 public:
  // 1 the current weapon's primary ability, 2 its secondary.
  AbilityIconGump(int x, int y, int ability);
  bool isAbilityIconGump() const override { return true; }
  void activate(int, int) override;
  // The current weapon's ability art, tinted while that ability is selected.
  void refreshArt();
  int ability;
};
