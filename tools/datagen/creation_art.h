// The pictures of the character creation screens and the race change editor: frames, arrows and
// labels, the map of start towns with its markers, and the preview figure's parts. The figure and
// its hair, facial hair and clothes are grey so that a hue recolours them; each part covers a region
// of its own so that a probe pixel tells which part is drawn there.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

// The grey of the figure parts (a hue maps it onto the ramp).
constexpr uint16_t kFigureGrey = 0x4210;
// Where the parts stand inside the figure's picture (figure art 60x200).
constexpr int kFigureWidth = 60;
constexpr int kFigureHeight = 200;
// A point of the figure that no hair, clothing or facial hair covers (the forehead's side).
constexpr int kFigureBareX = 10, kFigureBareY = 45;
// A point of the facial hair (the chin).
constexpr int kFigureChinX = 30, kFigureChinY = 55;
// A point of the hair (the crown).
constexpr int kFigureHairX = 30, kFigureHairY = 5;
// The map of start towns and its size.
constexpr uint16_t kStartMapColour = 0x1A4C;
constexpr int kStartMapWidth = 390, kStartMapHeight = 400;

// The marks around the appearance screen's name field: the "Name" plate's size, the bracket's
// height (its line the bottom two rows) and their light colour on the dark screen.
constexpr int kNamePlateWidth = 34, kNamePlateHeight = 10;
constexpr int kNameBracketHeight = 17;
constexpr uint16_t kNameMarkColour = 0x5EF7;

std::map<uint32_t, IndexedRecord> CreationGumpArt();

}  // namespace datagen
