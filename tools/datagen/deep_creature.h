// "anim.idx"/"anim.mul" holding one creature whose picture reaches below its feet: the figure the
// world grid cuts into bands, each filed in a cell further down the screen. Its one frame stands for
// every action and facing of its body.
#pragma once

#include <map>
#include <string>

#include "datagen/animations.h"

namespace datagen {

struct DeepCreature {
  // A body below 400 is a creature; without a mobile type table it is laid out as people are.
  static constexpr int kBody = 300;
  static constexpr int kDepth = 60;  // rows of picture below the feet
  static constexpr uint16_t kColour = 0x03E0;
};

std::map<int, AnimRecordArt> DeepCreatureRecords();
bool WriteDeepCreature(const std::string& folder);

}  // namespace datagen
