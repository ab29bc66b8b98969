#include "view/world_inputs.h"

// The world model's objects are not drawn yet: no player, no levels, no lights.
ViewPlayer GetViewPlayer() { return {}; }
LightLevels GetLightLevels() { return {}; }
void CollectLightSources(std::vector<LightSourceView>& out) { out.clear(); }

bool IsLightCover(int32_t sourceZ, const LightCoverCandidate& object) {
  if (int64_t{object.z} <= int64_t{sourceZ} + 4) return false;
  if (object.isMobile || object.isGumpAnchor || object.isHidden) return false;
  return object.isLand || (object.tileFlags & 0x4) == 0;
}
