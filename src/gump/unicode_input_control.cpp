/*
 * Picks a text colour from a hue entry, repacked for a 565 back buffer.
 */
#include "gump/unicode_input_control.h"

#include "graphics/back_buffer.h"
#include "graphics/hues.h"

uint16_t HueTextColour(int hueEntry) {
  const HueEntry* hue = LookupHue(hueEntry);
  const uint16_t colour = hue ? hue->colors[1] : 0x7FFF;
  return g_use565 ? Repack565(colour) : colour;
}
