/*
 * Holds the town table and answers hit tests and description lookups by index; the index also
 * picks the default town, so reordering the rows changes more than the drawing.
 */
#include "login/start_locations.h"

#include "l10n/cliloc.h"

const StartTown kStartTowns[kStartTownCount] = {
    {"Thornwick", 101, 143}, {"Saltmere", 247, 96},  {"Brackenford", 173, 203},
    {"Highcairn", 335, 160}, {"Millhaven", 200, 307}, {"Eastwatch", 335, 252},
    {"Lowmarsh", 161, 396},  {"Greyfen", 99, 247},    {"Ravenholt", 277, 133},
};

uint32_t LocationDescriptionNumber(int index) {
  if (index < 0 || index >= kStartTownCount) return 1074235;
  return 1075072 + static_cast<uint32_t>(index);
}

std::u16string LocationDescription(int index) { return GetCliloc(LocationDescriptionNumber(index)); }

int StartTownAt(int x, int y, const TextMeasure& measure) {
  for (int i = 0; i < kStartTownCount; ++i) {
    int w = 0;
    int h = 0;
    measure(kStartTowns[i].name, w, h);
    const StartTown& t = kStartTowns[i];
    // The box reaches one text height above y as well as below. A name measuring 60 by 14 at (101,
    // 143) covers x 101 to 161 and y 129 to 157, edges included.
    if (t.x <= x && x <= t.x + w && t.y - h <= y && y <= t.y + h) return i;
  }
  return -1;
}

int DefaultStartTown(bool elf) { return elf ? 0 : 2; }
