// Damage numbers: the amount a mobile lost, shown as a small number over it that rises for a second
// and a half, turns half-translucent for its last half second and goes. Numbers of one mobile that
// arrive close together stack 20 pixels apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class DamageNumbersGump : public Gump {
 public:
  // Builds, places and shows the number (the top-level list owns it from then on).
  DamageNumbersGump(uint32_t serial, int damage, uint16_t hue);
  ~DamageNumbersGump() override;
  void draw(const Rect& clip) override;
  // Fades and expires with the clock as it is drawn: drawn at every frame.
  bool looksFromOwnState() const override { return false; }
  bool isDamageNumbersGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // over its mobile
  bool isRelativeToGameArea() const override { return true; }
  // Every frame it rises; after the view moved it takes its mobile's place again.
  void reanchor() override;
  void anchorToMobile();
  void updatePosition();

  uint32_t serial;
  uint32_t created, expires, fadeStart, lastUpdate;
  int homeX = 0, homeY = 0;
  bool faded = false;
  std::string text;
  uint16_t hue;
  uint16_t font = 3;
  float speed = 1.2f;
  float rise = 0;
  int stackOffset = 0;

 protected:
  // A destroyed number leaves the list at once, so a new one never stacks under it.
  void onDestroy() override;

 private:
  int m_anchoredViewX = 0, m_anchoredViewY = 0;
};

// Every live number, the newest first.
extern std::vector<DamageNumbersGump*> g_damageNumbers;

// Hue 52 over the player, 33 over anyone else; nothing for 0.
void ShowDamageNumber(uint32_t serial, int damage);
void HandleDamage(const uint8_t* message);  // 0x0B: serial, u16 damage
// 0xBF 0x22: u8 (ignored), serial, u8 damage; the cursor stands after the subcommand.
void HandleDamageSubcommand(const uint8_t* message, int32_t cursor);
