// The requests the client sends for the player's hand on an object, written out in full for tests
// to expect.
#pragma once

#include <cstdint>

#include "support/bytes.h"

namespace testsupport {

// A message of a head and a serial: SerialMessage(0x06, serial) is the use request of a double click.
inline Bytes SerialMessage(const Bytes& head, uint32_t serial) { return Cat({head, B32(serial)}); }
inline Bytes SerialMessage(uint8_t id, uint32_t serial) { return SerialMessage(Bytes{id}, serial); }

// The look request of a single click.
inline Bytes Look(uint32_t serial) { return SerialMessage(0x09, serial); }

// The lift request of a drag.
inline Bytes Lift(uint32_t serial, uint16_t amount = 1) { return Cat({SerialMessage(0x07, serial), B16(amount)}); }

// The drop request at a place of the world (x and y 0xFFFF: into the container).
inline Bytes Drop(uint32_t item, uint16_t x, uint16_t y, uint8_t z, uint32_t container) {
  return Cat({SerialMessage(0x08, item), B16(x), B16(y), {z}, B32(container)});
}

}  // namespace testsupport
