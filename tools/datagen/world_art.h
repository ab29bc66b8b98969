// Art for the world around the start: the land of the pool and the diff block, the building's
// statics and the items of the loopback server's world-entry scene, as simple shaded pictures.
#pragma once

#include "datagen/art.h"

namespace datagen {

void AddWorldArt(ArtFiles& files);

}  // namespace datagen
