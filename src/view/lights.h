// Light shapes.
#pragma once

void LoadLightShapes();
void FreeLightShapes();
