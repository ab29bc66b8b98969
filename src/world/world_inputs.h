// What the drawing reads of the world model: the player, the light levels and the light-giving
// objects, answered from the world model's state. Before the player object exists there is no
// player: nothing is grey and nothing goes through the circle.
#pragma once

#include <cstdint>
#include <vector>

struct ViewPlayer {
  bool exists = false;
  bool dead = false;  // the player's body or dead flag says so
  int32_t z = 0;
};
ViewPlayer GetViewPlayer();
// The dead-player rules (grey land and items, no darkness) hold only for a player that exists.
inline bool IsPlayerDead() {
  const ViewPlayer player = GetViewPlayer();
  return player.exists && player.dead;
}

// The global level (0 brightest .. 31 darkest) and the player's personal one.
struct LightLevels {
  int32_t global = 0;
  int32_t personal = 0;
};
LightLevels GetLightLevels();

// Where a light is anchored: an object by its iso keys and z; a mobile or the player by its cell,
// z and step offsets (the player's walking offsets count the other way).
enum class LightAnchorKind { Object, Mobile, Player };

// One entry of the light-source list as the light passes see it. A held item is described at its
// holder's place and with its tile's light word.
struct LightSourceView {
  uint16_t graphic = 0;    // the light-giving object's graphic: its tint and the coloured pass's fixed lights
  int32_t lightWord = 0;   // its light number, unless the tile flags say otherwise
  uint32_t tileFlags = 0;  // 0x10: the quality byte is the light number
  uint8_t quality = 0;
  // The grid cell one step south-east holds something more than 4 above the source that shades light
  // (not a mobile, band object or hidden object, and no non-land object whose tile flags have 0x4).
  bool covered = false;
  LightAnchorKind kind = LightAnchorKind::Object;
  int32_t columnKey = 0, rowKey = 0;  // objects
  int32_t x = 0, y = 0;               // mobiles and the player: the cell
  int32_t z = 0;
  int32_t stepX = 0, stepY = 0;       // mobiles and the player: offsets while stepping
};
// What the cover test reads of an object in the cell one step south-east of a light source.
struct LightCoverCandidate {
  int32_t z = 0;
  bool isLand = false;
  bool isMobile = false;
  bool isGumpAnchor = false;  // a band object
  bool isHidden = false;
  uint32_t tileFlags = 0;     // 0x4: does not shade lights
};
// True when the object shades a light source at sourceZ: it lies more than 4 above the source and is
// not a mobile, band object, hidden object or non-land object whose tile flags have 0x4.
bool IsLightCover(int32_t sourceZ, const LightCoverCandidate& object);

// The light sources that are placed in the grid and not hidden (for a held item: its holder).
void CollectLightSources(std::vector<LightSourceView>& out);
class StaticItem;
// One light-giving object as the passes see it; false while it (or its holder) is not drawn.
bool DescribeLightSource(const StaticItem& source, LightSourceView& view);
// Lists the box of the object's light for redrawing (entering, leaving, being equipped).
void InvalidateLightSourceBox(const StaticItem& source);
