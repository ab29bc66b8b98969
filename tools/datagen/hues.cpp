#include "datagen/hues.h"

#include "datagen/dataset.h"

namespace datagen {

namespace {

void PutEntry(std::vector<uint8_t>& out, const HueRecord& hue) {
  for (uint16_t color : hue.colors) PutU16(out, color);
  PutU16(out, hue.tableStart);
  PutU16(out, hue.tableEnd);
  for (size_t i = 0; i < 20; ++i) PutU8(out, i < hue.name.size() ? static_cast<uint8_t>(hue.name[i]) : 0);
}

}  // namespace

std::vector<uint8_t> EncodeHues(const std::vector<HueRecord>& hues) {
  std::vector<uint8_t> out;
  size_t blocks = (hues.size() + 7) / 8;
  for (size_t block = 0; block < blocks; ++block) {
    PutU32(out, static_cast<uint32_t>(block));
    for (size_t k = 0; k < 8; ++k) {
      size_t i = block * 8 + k;
      PutEntry(out, i < hues.size() ? hues[i] : HueRecord{});
    }
  }
  return out;
}

HueRecord RampHue(uint16_t color, const std::string& name) {
  HueRecord hue;
  int r = (color >> 10) & 31, g = (color >> 5) & 31, b = color & 31;
  for (int level = 0; level < 32; ++level) {
    hue.colors[level] = static_cast<uint16_t>((r * level / 31) << 10 | (g * level / 31) << 5 | (b * level / 31));
  }
  hue.tableStart = hue.colors[0];
  hue.tableEnd = color;
  hue.name = name;
  return hue;
}

bool WriteHuesFile(const std::string& folder) {
  std::vector<HueRecord> hues;
  for (int i = 0; i < 3000; ++i) {
    // Light colours (each channel 24 or more) ramped from 84% to the full colour: texts are hued
    // over the dark backdrop and controls, and a text's colour may be taken from the ramp's start.
    const uint16_t color = static_cast<uint16_t>((i * 2654435761u >> 7) & 0x7FFF) | 0x6318;
    HueRecord hue = RampHue(color, "Hue " + std::to_string(i + 1));
    const int r = color >> 10 & 31, g = color >> 5 & 31, b = color & 31;
    for (int level = 0; level < 32; ++level) {
      const int scale = 26 + level * 5 / 31;
      hue.colors[level] = static_cast<uint16_t>((r * scale / 31) << 10 | (g * scale / 31) << 5 | (b * scale / 31));
    }
    hue.tableStart = hue.colors[0];
    hues.push_back(hue);
  }
  // Level 0 of every ramp is dark: the ring of the list font (9), which takes its hue on every pixel
  // by the pixel's red, has no red and stays dark under any hue the font is drawn in. No picture the
  // data set hues whole takes level 0: none has a pixel of no red, and the effects, which take their
  // level by the green, all have some. The ramp's start (tableStart) keeps its light colour.
  for (HueRecord& hue : hues) {
    const int r = hue.tableEnd >> 10 & 31, g = hue.tableEnd >> 5 & 31, b = hue.tableEnd & 31;
    hue.colors[0] = static_cast<uint16_t>((r * 3 / 31) << 10 | (g * 3 / 31) << 5 | (b * 3 / 31 + 2));
  }
  // The fields' text colour is dark: the help window's title shares its row with the options page's
  // fixed dark title.
  hues[kFieldTextHueEntry].colors[1] = hues[kFieldTextHueEntry].colors[0];
  // Hue 1 is ink: near black at its start (colour 1 is the text of the book's title and author
  // fields and of a new bulletin message's subject, on their light pages), dark grey at its end.
  hues[0].name = "Ink";
  for (int level = 0; level < 32; ++level) {
    const int v = 2 + level / 3;
    hues[0].colors[level] = static_cast<uint16_t>(v << 10 | v << 5 | v);
  }
  hues[0].tableStart = hues[0].colors[0];
  hues[0].tableEnd = hues[0].colors[31];
  // Hue 349 colours the land of the course map's overview, its densest land colour 0: a dark ramp,
  // so that the light numbers of the pins read on it.
  hues[kCourseLandHue - 1].name = "Course land";
  for (int level = 0; level < 32; ++level) {
    hues[kCourseLandHue - 1].colors[level] = static_cast<uint16_t>((3 + level / 4) << 10 | (5 + level / 4) << 5 | (2 + level / 5));
  }
  hues[kCourseLandHue - 1].tableStart = hues[kCourseLandHue - 1].colors[0];
  hues[kCourseLandHue - 1].tableEnd = hues[kCourseLandHue - 1].colors[31];
  // Hue 35 marks the chosen row of the character list, whose names stand on the small frame's
  // light grey (3004) that the dark labels of other windows share: a dark navy ramp reads there
  // where no light colour can.
  hues[kChosenCharacterHue - 1].name = "Chosen";
  for (int level = 0; level < 32; ++level) {
    hues[kChosenCharacterHue - 1].colors[level] = static_cast<uint16_t>(1 << 10 | (1 + level / 16) << 5 | (5 + level / 8));
  }
  hues[kChosenCharacterHue - 1].tableStart = hues[kChosenCharacterHue - 1].colors[0];
  hues[kChosenCharacterHue - 1].tableEnd = hues[kChosenCharacterHue - 1].colors[31];
  // A name plate hues its frame (dark greys, levels 3 to 15, under the white name) with the mobile's
  // notoriety hue, looking the entry up by the hue's number itself, where a text or a status bar
  // looks up the entry before it. So the entries the plates read are the hue's colour darkened in
  // their lower half (under half of it at level 15) and light in the upper, where texts in the next
  // hue take their colour (the fonts' inks at levels 24 and 31, the Unicode fonts' colour 30).
  for (int number : kNotorietyHues) {
    HueRecord& hue = hues[static_cast<size_t>(number)];
    const int r = hue.tableEnd >> 10 & 31, g = hue.tableEnd >> 5 & 31, b = hue.tableEnd & 31;
    for (int level = 0; level < 16; ++level) {
      const int scale = 3 + level * 10 / 15;
      hue.colors[level] = static_cast<uint16_t>((r * scale / 31) << 10 | (g * scale / 31) << 5 | (b * scale / 31));
    }
  }
  // A Unicode line takes level 30 of its hue, drawn over the world in a black ring and ringless on
  // the journal's white pane: the hues the client writes its own lines in (speech and labels 995,
  // notices 946) and the demo's echo of the player's words (52) keep a middle grey there, which
  // reads on both.
  for (int number : kUnicodeLineHues) hues[static_cast<size_t>(number - 1)].colors[30] = kUnicodeLineGrey;
  return WriteFile(folder, "hues.mul", EncodeHues(hues));
}

}  // namespace datagen
