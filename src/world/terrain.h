// Facets and terrain.
#pragma once

void InitTerrain();
