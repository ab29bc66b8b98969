#include "world/follow_view.h"

// No weather falls and no radar window opens yet (the roof cut-off is in roof_cutoff.cpp).
void ScrollWeatherParticles(int, int) {}
void RefreshRadarMap() {}
