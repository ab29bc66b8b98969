// What the creation screens gathered for a new character, as the creation request carries it.
#pragma once

#include <cstdint>

struct NewCharacterData {
  char name[31] = {};  // at most 30 characters, terminated
  uint8_t sex = 0;
  uint8_t race = 0;
  uint8_t strength = 0;
  uint8_t dexterity = 0;
  uint8_t intelligence = 0;
  uint8_t skills[3] = {};
  uint8_t skillValues[3] = {};
  uint16_t skinHue = 0;
  uint16_t hairStyle = 0;
  uint16_t hairHue = 0;
  uint16_t facialHairStyle = 0;
  uint16_t facialHairHue = 0;
  uint16_t shirtHue = 0;
  uint16_t pantsHue = 0;
  uint8_t serverIndex = 0;
  uint8_t startLocation = 0;
  uint32_t characterSlot = 0;
  uint8_t professionChoice = 0;  // the listed profession's number, 0 for the custom one
};
