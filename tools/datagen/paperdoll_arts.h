// The pictures of the paperdoll in the data set: the own and another's background (2000, 2001, a
// minimized form 2030), the male and female figures (12, 13), the worn pieces of the scene (the
// shirt 50463 with a female form 60463 and a hole the figure shows through, the grey helm 50475 a hue
// shows on, the spellbook 50500 held in the left hand, the book 50501 in the right, whose tile data
// asks for a partial hue: only its grey band takes the hue), a new character's grey hair, beard,
// shirt and pants (50000 + their animations), the buttons beside the figure and the
// spots that open the profile, the party, the virtues and the ability book. Flat colours; every piece has see-through pixels around it.
#pragma once

#include <cstdint>
#include <map>

#include "datagen/index_data.h"

namespace datagen {

struct PaperdollArts {
  static constexpr int kWidth = 260, kHeight = 300;
  static constexpr uint16_t kBackground = 0x1CE7;  // dark grey
  static constexpr uint16_t kSkin = 0x6A8C;
  static constexpr uint16_t kShirt = 0x01CE;        // teal
  static constexpr uint16_t kFemaleShirt = 0x3DC0;  // olive
  static constexpr uint16_t kHelm = 0x4210;         // grey: a hue shows on it
  static constexpr uint16_t kSpellbook = 0x5000;    // dark red
  static constexpr uint16_t kBook = 0x7FE0;         // yellow, with a grey band of kBookBand rows on top
  static constexpr int kBookBand = 8;
  // The paperdoll animation numbers of the held spellbook and book (arts 50000 + number).
  static constexpr uint16_t kSpellbookAnimation = 500, kBookAnimation = 501;
  // Rectangles of the figure art (x, y, width, height), for tests that click or look at them.
  struct Box {
    int x, y, w, h;
  };
  static constexpr Box kHead{66, 8, 38, 34}, kTorso{50, 42, 70, 90}, kShirtHole{78, 70, 14, 14};
  static constexpr Box kLeftHand{14, 110, 34, 36}, kRightHand{122, 110, 34, 36};
  // The spots: the profile's (drawn at 23, 196, and the party's at 37, 196), the virtue's (80, 4)
  // and the ability book's (156, 198).
  static constexpr uint32_t kProfileSpot = 2002, kVirtueSpot = 113, kAbilityBookSpot = 11060;
  static constexpr int kProfileSpotWidth = 14, kProfileSpotHeight = 20, kAbilityBookSpotSize = 22;
};

void AddPaperdollGumpArt(std::map<uint32_t, IndexedRecord>& arts);

}  // namespace datagen
