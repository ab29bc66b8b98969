// Server feature flags.
#pragma once

#include <cstdint>

// Reads the feature mask cached in "entitled.def".
void LoadFeatureMask();
bool HasFeature(uint32_t flag);
