// The base of every object drawn in the world view, with what the input routing asks of it.
#pragma once

#include <cstdint>

#include "base/validity.h"

class Gump;

class WorldObject : public TaggedObject {
 public:
  ~WorldObject() override = default;
  // An object of the world model (not land).
  virtual bool isObject() const { return false; }
  // Items and mobiles the server sent (not statics or land).
  virtual bool isDynamic() const { return false; }
  virtual bool isMobile() const { return false; }
  virtual bool isPlayer() const { return false; }
  virtual bool isContainer() const { return false; }
  virtual bool isCorpse() const { return false; }
  // An item of the world model, and the count of its stack (0 for anything else).
  virtual bool isItem() const { return false; }
  virtual int stackAmount() const { return 0; }

  // Back-links to the windows that show the object; a gump clears those that point at it when it
  // goes, so they are either null or live.
  Gump* gump = nullptr;
  Gump* containerGump = nullptr;

  // The server object's serial; 0 for land and statics.
  uint32_t serial = 0;
};
