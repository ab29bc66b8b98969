#include "datagen/options_arts.h"

#include <string>
#include <vector>

#include "datagen/control_arts.h"
#include "datagen/gump_art.h"

namespace datagen {

namespace {

// A block with a see-through centre (the swatch the colour rows fill, the check box's clear form).
AsciiArt Frame(int width, int height, uint16_t colour) {
  AsciiArt art = BlockArt(width, height, colour);
  for (int y = 3; y < height - 3; ++y)
    for (int x = 3; x < width - 3; ++x) art.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
  return art;
}

void AddOptionsArt(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, const AsciiArt& art) {
  arts.try_emplace(id, GumpArtRecord(art));
}

}  // namespace

void AddOptionsGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // The window's side strips (its width is 555 plus theirs) are the world windows' 202 and 203.
  // Radio buttons, check box, swatch, slider bar and knob.
  AddOptionsArt(arts, 208, Frame(16, 16, ControlArtColour(208)));
  AddOptionsArt(arts, 209, BlockArt(16, 16, ControlArtColour(209)));
  AddOptionsArt(arts, 212, Frame(20, 16, ControlArtColour(212)));
  // The slider's bar and knob (213..216) are the shared control arts.
  // The tabs: the current one's picture first, the other's second.
  for (uint32_t id = 217; id <= 237; ++id) AddOptionsArt(arts, id, BlockArt(40, 60, ControlArtColour(id)));
  // The bottom buttons: Apply here; Cancel (241..243), Defaults (244..246) and OK (247..249) are
  // the framed windows'.
  for (uint32_t id = 238; id <= 240; ++id) AddOptionsArt(arts, id, BlockArt(60, 22, ControlArtColour(id)));
  // The filter page: toggles, text fields, lists and their scroll arrows, the password buttons.
  // The ignore list at (291, 141) ends above the password lock's row at y 242, where the change-
  // password button and its label stand.
  AddOptionsArt(arts, 2433, BlockArt(150, 100, ControlArtColour(2433)));
  AddOptionsArt(arts, 2434, BlockArt(150, 100, ControlArtColour(2434)));
  // The lists' scroll arrows (2435..2438), 2443, 2445 and 2446 are the shared control arts
  // (control_arts.cpp).
  AddOptionsArt(arts, 2440, BlockArt(100, 20, ControlArtColour(2440)));
  // The change-password button (2472..2474) stands at (300, 242), its label at (332, 247): it is
  // narrower than the others, so that the label beside it stays clear.
  for (uint32_t id = 2450; id <= 2474; ++id) AddOptionsArt(arts, id, BlockArt(id >= 2472 ? 28 : 40, 20, ControlArtColour(id)));
  // The fighting style window: its background, radio pair, knobs and buttons, the minimized form.
  AddOptionsArt(arts, 2110, BlockArt(290, 210, ControlArtColour(2110)));
  for (uint32_t id = 2111; id <= 2116; ++id) AddOptionsArt(arts, id, BlockArt(20, 20, ControlArtColour(id)));
  // Its knobs 2117 and 2118 are the windows' (window_arts.cpp).
  for (uint32_t id = 2119; id <= 2130; ++id) AddOptionsArt(arts, id, BlockArt(50, 22, ControlArtColour(id)));
  AddOptionsArt(arts, 2131, BlockArt(60, 30, ControlArtColour(2131)));
  // The profile's minimized form and its separators (its resize grip's hover, 2095, is a shared
  // control art).
  AddOptionsArt(arts, 2516, BlockArt(60, 30, ControlArtColour(2516)));
  for (uint32_t id = 92; id <= 97; ++id) AddOptionsArt(arts, id, BlockArt(id == 93 || id == 96 ? 20 : 8, 6, ControlArtColour(id)));
}

}  // namespace datagen
