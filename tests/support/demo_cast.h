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
