// What kz-testserver shows a player: the messages of every scene it plays after the world entry, and
// its answers to a use (0x06) of every object those messages name, and of what the answers name in
// turn, read back as the items and the mobiles a player meets. Tests hold the data set against it.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "support/bytes.h"

namespace testsupport {

struct DemoMobile {
  uint32_t serial = 0;
  uint16_t body = 0;
  // Worn items by layer (1..30): their graphics.
  std::vector<std::pair<uint8_t, uint16_t>> worn;
};

struct DemoObjects {
  // Every message the demo sent, in order.
  std::vector<Bytes> messages;
  // Graphics of the items shown on the ground, in containers and worn on the layers a player sees
  // (1..24: not the mount, nor a vendor's stock or a bank).
  std::set<uint16_t> itemGraphics;
  // Every mobile placed, with the body and clothes of its latest appearance.
  std::vector<DemoMobile> mobiles;
  // The actions the demo makes mobiles play (0x6E): serial, action, frames.
  struct Action {
    uint32_t serial;
    uint16_t action, frames;
  };
  std::vector<Action> actions;
};

// Every scene the demo server can play (the optional ones included), explored through uses.
DemoObjects CollectDemoObjects();

}  // namespace testsupport
