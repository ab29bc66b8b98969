// The nine start towns of the start location map: their names, where the names stand on the map
// and which description each shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int kStartTownCount = 9;

struct StartTown {
  const char* name;
  int x;
  int y;
};

extern const StartTown kStartTowns[kStartTownCount];

// The localised description number of a town (1075072 + i), 1074235 for any other index.
uint32_t LocationDescriptionNumber(int index);
std::u16string LocationDescription(int index);

// The first town whose name (measured by measure: width, height) holds the point, or -1.
using TextMeasure = std::function<void(const char* text, int& width, int& height)>;
int StartTownAt(int x, int y, const TextMeasure& measure);

// The town a new character's map opens on: 0 for an elf, else 2.
int DefaultStartTown(bool elf);
