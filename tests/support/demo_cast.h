// Who and what kz-testserver's scenes cast: each mobile's name and each item's description, in one
// table, so that the server names a thing the same wherever it names it (the name request 0x98, a
// status 0x11, a look's label, a trade, a paperdoll, a property list 0xD6).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One line of a property list: a cliloc number of the data set and its TAB-separated arguments.
struct PropertyLine {
  uint32_t cliloc;
  std::u16string argument;
};

// The character the demo plays: the character list's "Loopling", or the one the player made with
// character creation, from its world entry on: its name (which the server gives it wherever it names
// it), its figure and colours, its hair and facial hair, its statistics and its skills.
struct DemoCharacter {
  std::string name = "Loopling";
  std::string title = "the Tester";
  bool female = false;
  // Made with character creation: dressed in pants of the colour chosen, with the hair and facial
  // hair chosen (a character of the list wears the demo's own clothes only).
  bool made = false;
  uint16_t skinHue = 0, hairStyle = 0, hairHue = 0, beardStyle = 0, beardHue = 0, shirtHue = 0, pantsHue = 0;
  uint8_t strength = 40, dexterity = 35, intelligence = 30;
  struct Skill {
    uint8_t skill;  // counted from 0
    uint8_t value;  // whole points
  };
  std::vector<Skill> skills;  // none: the demo's own list
  // What the character pays with; what it buys from the vendor or sells him changes it.
  uint32_t gold = 120;
  uint16_t body() const { return female ? 0x191 : 0x190; }
};
// The character played now, and the one to play from now on (the server sets it as a character
// enters the world).
DemoCharacter PlayedCharacter();
void PlayCharacter(const DemoCharacter& character);

// The name of a mobile the demo places; empty for any other serial.
std::string DemoMobileName(uint32_t serial);
// Every mobile the demo places, the player first.
std::vector<uint32_t> DemoMobiles();
// What a look (0x09) at an object shows over it: a mobile's name, an item's short description;
// "something" for a serial the demo does not place.
std::string DemoLabel(uint32_t serial);
// An object's property list: the name line first (a mobile's name, an item's name with its amount
// for a stack), then a line or two that fit the item (a mobile's says what it does in the scene).
// Empty for a serial the demo does not place, so that the client falls back to the item's own name
// from the data set.
std::vector<PropertyLine> DemoProperties(uint32_t serial);
// The same for a stack that holds `amount` now (its name line counts them).
std::vector<PropertyLine> DemoProperties(uint32_t serial, uint16_t amount);
// What popup help says of an object (the server's 0xB7): what it is for or what the player can do
// with it, in a line or two. Empty where there is nothing to say beyond its name.
std::string DemoHelp(uint32_t serial);

}  // namespace testsupport
