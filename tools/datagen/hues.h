// "hues.mul": blocks of a 4-byte header and 8 hue entries (32 ramp colours, table start, table end,
// 20 name bytes; little-endian).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct HueRecord {
  uint16_t colors[32] = {};
  uint16_t tableStart = 0;
  uint16_t tableEnd = 0;
  std::string name;  // at most 20 bytes are written
};

// The file's bytes for the entries in order (the last block padded with empty entries).
std::vector<uint8_t> EncodeHues(const std::vector<HueRecord>& hues);
// A ramp from black to the colour (555), as the data's hues run from dark to light.
HueRecord RampHue(uint16_t color, const std::string& name);
// The hue the course map's overview colours its land in.
constexpr int kCourseLandHue = 349;
// The hue the character list writes its chosen row in.
constexpr int kChosenCharacterHue = 35;
// The entry the demo server's windows name for their texts (a server window's text takes level 30
// of the entry its number names): its dark navy in the black ring the window draws round every
// glyph reads as one dark glyph on their light frames.
constexpr int kDarkTextHueEntry = kChosenCharacterHue - 1;
// The entry whose level 1 is the text colour of the fields the client writes in "hue 902" (the
// word lists, the macro editor's parameter, the help window's search) and of the help window's
// title: dark, on the light pictures under those texts.
constexpr int kFieldTextHueEntry = 902;
// The hues the client colours mobiles by notoriety in (innocent, friend, grey, criminal, enemy,
// murderer, invulnerable), each but the ink's.
constexpr int kNotorietyHues[] = {89, 63, 946, 144, 34, 53};
// The hues of the Unicode lines the journal and the world show most (the client's speech, labels
// and notices, the demo's echo of the player's words), and the middle grey their level 30 takes:
// 4.5:1 against the black ring over the world and against the journal's white pane.
constexpr int kUnicodeLineHues[] = {52, 946, 995};
constexpr uint16_t kUnicodeLineGrey = 0x3DCF;
// The data set's "hues.mul": 3000 ramps of varied light colours; hue 1 is a dark ink, hue 35 a dark
// navy for the character list's chosen row, hue 349 a dark ramp for the course map's land, and the
// entries the name plates read for the notoriety hues dark in their lower half; every ramp's level 0
// is dark, and so is the fields' text colour (level 1 of entry 902).
bool WriteHuesFile(const std::string& folder);

}  // namespace datagen
