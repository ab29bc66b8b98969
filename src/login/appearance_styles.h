// The hair and facial-hair styles of the appearance screen and the race change editor, and the
// rules that keep a chosen style allowed for the chosen sex and race.
#pragma once

#include <cstdint>

struct HairStyle {
  const char* name;
  int32_t item;       // item graphic (0 none)
  int32_t maleArt;    // figure gump art
  int32_t femaleArt;
  uint8_t male;       // offered to a male figure
  uint8_t female;
};

struct BeardStyle {
  const char* name;
  int32_t item;
  int32_t art;
};

constexpr int kHairStyleCount = 11;
constexpr int kBeardStyleCount = 8;

extern const HairStyle kHumanHair[kHairStyleCount];
extern const HairStyle kElfHair[kHairStyleCount];
extern const BeardStyle kBeardStyles[kBeardStyleCount];

const HairStyle* HairTable(bool elf);
bool IsHairOffered(const HairStyle& style, bool female);
// Facial hair is offered only to a human male.
inline bool IsFacialHairOffered(bool female, bool elf) { return !female && !elf; }

// After a change of sex or race: the chosen index when its style is still offered, else the
// fallback (human "Short" 1, elf "Short" 3).
int FixHairIndex(int index, bool female, bool elf);
// The r-th offered entry (0-based) of the table as a table index, or -1.
int OfferedHairIndex(int r, bool female, bool elf);
// How the preview normalises the index: above 10 gives 1; an entry not offered advances, 10 wraps to 1.
int PreviewHairIndex(int index, bool female, bool elf);

// The preview figure's gump art: 1889 human male, 1888 human female, 1894 elf male, 1893 elf female.
int FigureArt(bool female, bool elf);

// The race check of the elf choice: 0 when Next may stay enabled, else the tooltip of the disabled
// button (1072218 flag or edit server without the feature, 1072217 neither).
int32_t ElfRefusalTooltip();
