// The effects' pictures in the data set: a missile drawn as a strip of three static pictures, an
// animated one whose frames "animdata.mul" lists, the two explosions, and the ten lightning bolts of
// the gump art. Each picture is one flat colour (the lightning bolts share one) with a mark of
// another in its top-left corner, so that a turn shows in the pixels.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/anim_data.h"
#include "datagen/art.h"
#include "datagen/index_data.h"

namespace datagen {

struct EffectGraphics {
  static constexpr uint16_t kStrip = 0x36D4;        // three pictures: 0x36D4 .. 0x36D6
  static constexpr int kStripLength = 3;
  static constexpr uint16_t kAnimated = 0x3709;     // frames 0x3709, 0x370A, 0x370B through animdata
  static constexpr uint16_t kExplosion = 14001;     // the large explosion
  static constexpr uint16_t kSmallExplosion = 14027;
  static constexpr uint32_t kFirstLightning = 20000;  // gump art 20000 .. 20009
  static constexpr int kLightningCount = 10;
  static constexpr int kSize = 16;                  // the static pictures are 16 x 16
  static constexpr uint16_t kMark = 0x7FFF;
  static constexpr uint16_t kLightning = 0x7FE0;
};

// The flat colour of an effect picture (static art graphic), 0 for none of the data set's.
uint16_t EffectArtColour(uint16_t graphic);

void AddEffectArt(ArtFiles& files);
void AddLightningGumpArt(std::map<uint32_t, IndexedRecord>& arts);
// The animated effect's record, for "animdata.mul".
void AddEffectAnimData(std::map<int, AnimDataRecord>& records);

}  // namespace datagen
