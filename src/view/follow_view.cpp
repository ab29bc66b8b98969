#include "view/follow_view.h"

// Nothing is hidden by roofs, no weather falls and no radar window opens yet.
void UpdateRoofCutoff() {}
void ScrollWeatherParticles(int, int) {}
void RefreshRadarMap() {}
