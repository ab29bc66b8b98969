// The desktop icons: a spell, a skill or a combat ability dragged out onto the screen as a small
// button of its own. Their look and use come with the spellbook, skill and ability windows; this holds
// what the saved layout needs of them.
#pragma once

#include "gump/gump.h"

class SpellIconGump : public Gump {
 public:
  // Spells are counted from 1.
  SpellIconGump(int x, int y, int spell) : Gump(x, y, 0, nullptr, 1, 44, 44), spell(spell) {
    m_typeName = "spell icon gump";
  }
  bool isSpellIconGump() const override { return true; }
  int spell;
};

class SkillIconGump : public Gump {
 public:
  SkillIconGump(int x, int y, int skill) : Gump(x, y, 0, nullptr, 1, 44, 22), skill(skill) {
    m_typeName = "skill icon gump";
  }
  bool isSkillIconGump() const override { return true; }
  int skill;
};

class AbilityIconGump : public Gump {
 public:
  AbilityIconGump(int x, int y, int ability) : Gump(x, y, 0, nullptr, 1, 44, 44), ability(ability) {
    m_typeName = "ability icon gump";
  }
  bool isAbilityIconGump() const override { return true; }
  int ability;
};
