/*
 * Draws the desktop shortcuts and turns an activation into a cast, a skill message or an ability
 * toggle. Each icon starts at size zero and gets its real size when its picture is made. Spell and
 * ability icons draw through refreshArt, which can run again whenever their state changes, while a
 * skill icon is drawn once, in its constructor.
 */
#include "windows/icon_gumps.h"

#include <algorithm>
#include <cstdio>

#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_art_composition.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "windows/book_refresh.h"
#include "windows/skills.h"
#include "windows/spell_messages.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"

namespace {

// Hue number 34's table entry tints an active spell or the selected ability.
constexpr int kActiveHueIndex = 33;
constexpr int kSkillFrame = 9400, kSkillBoxArt = 2241;
constexpr uint8_t kUseSkillCommand = 0x24;

// The size comes from sizeArt rather than art, so an icon can keep one size while its drawing
// changes. Clearing first matters on a redraw, as transparent pixels would let the old drawing
// show through.
void DrawIconArt(IconGump& icon, int art, int sizeArt, bool tinted) {
  int w = 0, h = 0;
  GetGumpSize(sizeArt, w, h);
  Bitmap16& b = icon.resizePicture(std::max(w, 1), std::max(h, 1));
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0});
  if (tinted) g_currentHue = kActiveHueIndex;
  DrawGump(tinted ? HueSpanTransparent : CopySpanTransparent, art, 0, 0, b.pixels.data(), b.width, b.height);
}

bool KnownSkill(int skill) { return skill >= 0 && skill < kSkillCount; }

}  // namespace

int g_lastSkillUsed = -1;

// Skill 21 is sent as the text "21 0". The number is not range-checked here;
// SkillIconGump::activate does that before calling.
void SendSkillUse(int skill) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %d", skill, 0);
  uint8_t message[64] = {};
  BuildTextCommand(message, kUseSkillCommand, text);
  SendGameMessage(message);
  g_lastSkillUsed = skill;
}

SpellIconGump::SpellIconGump(int x_, int y_, int spell_) : IconGump(x_, y_, 0, 0), spell(spell_) {
  m_typeName = "spellicon gump";
  refreshArt();
  if (const uint32_t name = GetSpellNameCliloc(static_cast<uint32_t>(spell))) tooltipTextId = static_cast<int>(name);
}

void SpellIconGump::refreshArt() {
  const int art = GetSpellDesktopIconGump(static_cast<uint32_t>(spell));
  DrawIconArt(*this, art, art, GetSpellToggleState(static_cast<uint32_t>(spell)) != 0);
}

void SpellIconGump::activate(int, int) { SendCastSpell(static_cast<uint32_t>(spell), 0, true); }

SkillIconGump::SkillIconGump(int x_, int y_, int skill_) : IconGump(x_, y_, 0, 0), skill(skill_) {
  m_typeName = "skillicon gump";
  int w = 0, h = 0;
  GetGumpSize(kSkillBoxArt, w, h);
  Bitmap16& b = resizePicture(std::max(2 * w, 8), std::max(h, 1));
  DrawPieceFrame(kSkillFrame, b, false);
  // An unknown number keeps the empty frame, because the name lookup below would index outside the
  // skill table.
  if (!KnownSkill(skill)) return;
  const char* name = g_skillTable.skills[skill].name;
  const std::u16string text(name, name + std::char_traits<char>::length(name));
  // The Unicode font is a global setting, so it is put back after the name is drawn.
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  DrawUnicodeTextWrapped(b.pixels.data(), std::max(b.width - 4, 1), b.width, text.c_str(), 2, 4, 0x7FFF,
                         Rect{0, 0, b.width, b.height}, 1);
  SetUnicodeFont(saved);
}

void SkillIconGump::activate(int, int) {
  if (!KnownSkill(skill)) return;
  SendSkillUse(skill);
}

AbilityIconGump::AbilityIconGump(int x_, int y_, int ability_) : IconGump(x_, y_, 0, 0), ability(ability_) {
  m_typeName = "abilityicon gump";
  refreshArt();
}

// The ability is looked up on each call, so a redraw follows a change of weapon. Any number other
// than 2 counts as primary.
void AbilityIconGump::refreshArt() {
  const int current = ability == 2 ? GetCurrentSecondaryAbility() : GetCurrentPrimaryAbility();
  const int art = ability == 2 ? GetSecondaryAbilityIcon() : GetPrimaryAbilityIcon();
  if (const uint32_t name = GetAbilityNameCliloc(current)) tooltipTextId = static_cast<int>(name);
  // Without the zero test, an icon with no ability would be tinted whenever g_selectedAbility is
  // also 0.
  DrawIconArt(*this, art, GetAbilityIconGump(1), current != 0 && current == g_selectedAbility);
}

void AbilityIconGump::activate(int, int) {
  ToggleAbility(ability == 2 ? GetCurrentSecondaryAbility() : GetCurrentPrimaryAbility());
}
