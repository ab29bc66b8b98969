#include "view/lights.h"

void LoadLightShapes() {}
void FreeLightShapes() {}
