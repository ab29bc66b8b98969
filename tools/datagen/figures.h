// The figures of the data set drawn from "anim.mul": the two human bodies (400 and 401) in every
// stored direction for standing, walking, running, the idle actions and a gesture, war stance, an
// attack, riding and dying; a monster (high layout), an animal (low layout), the horse ridden
// through mount item 16016 (body 276), the shirt and helm worn in the scene, the two books the
// player holds (animations 500 and 501), and the hair, facial hair, shirt and pants a new character
// wears. Each figure has its own flat colours, listed here
// so that tests and the end-to-end run can look for them on the screen.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "datagen/animations.h"

namespace datagen {

struct FigureColours {
  static constexpr uint16_t kHair400 = 0x2108, kSkin400 = 0x6E53, kTorso400 = 0x6C00, kLegs400 = 0x0019,
                            kNose400 = 0x7FE0;
  static constexpr uint16_t kHair401 = 0x5C00, kSkin401 = 0x5E0F, kTorso401 = 0x7C1F, kLegs401 = 0x03E0,
                            kNose401 = 0x7FE0;
  static constexpr uint16_t kMonster = 0x03A0, kMonsterEye = 0x7C00;
  static constexpr uint16_t kAnimal = 0x4D00, kAnimalHead = 0x3800;
  static constexpr uint16_t kHorse = 0x2D4A, kHorseMane = 0x0842;
  static constexpr uint16_t kShirt = 0x03FF;
  static constexpr uint16_t kHelm = 0x4210;  // grey: a hue shows on it
  static constexpr uint16_t kWornGrey = 0x4210;  // a new character's hair, beard and pants: its hues show on them
};

struct FigureBodies {
  static constexpr int kMale = 400, kFemale = 401, kMonster = 1, kAnimal = 200, kHorse = 276;
  static constexpr int kShirtAnimation = 0x1CF, kHelmAnimation = 0x1DB;
  // Every hair style's, every facial hair style's, the pants' and the plain shirt's (a new character's).
  static constexpr int kHairAnimation = 0x1E2, kBeardAnimation = 0x1E3, kPantsAnimation = 0x1E4,
                       kPlainShirtAnimation = 0x1E5;
  static constexpr int kHumanWidth = 14, kHumanHeight = 36;  // the anchor at the middle of the feet
};

// Every figure's records by their index in "anim.idx".
std::map<int, AnimRecordArt> SampleFigureRecords();
bool WriteSampleFigures(const std::string& folder);

}  // namespace datagen
