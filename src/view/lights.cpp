#include "view/lights.h"

void LoadLightShapes() {}
void FreeLightShapes() {}

// No light sources exist yet: the pass leaves the pixels as drawn.
void RenderColoredLight(const Rect&, uint16_t*, ptrdiff_t) {}
void RenderLight(const Rect&, uint16_t*, ptrdiff_t) {}
