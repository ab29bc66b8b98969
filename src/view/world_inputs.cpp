#include "view/world_inputs.h"

// The world model's objects are not drawn yet: no player, no levels, no lights.
ViewPlayer GetViewPlayer() { return {}; }
LightLevels GetLightLevels() { return {}; }
void CollectLightSources(std::vector<LightSourceView>& out) { out.clear(); }
