// Overhead and system texts: a text shown over a world object, inside a container or as a system
// line, with a life time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class BarkGump : public Gump {
 public:
  // (owner or null, text, hue, font, two more values). The text gump lives in the gump tree, at the
  // front of the top-level list.
  static BarkGump* create(void* owner, const std::string& text, int hue, int font, int a, int b);
  bool isBarkGump() const override { return true; }
  bool isDisposable() const override { return false; }
  Gump* anchorGump() const override { return anchor; }
  const std::string& text() const { return m_text; }
  // The milliseconds since the text appeared passed its duration.
  bool lifetimeOver(uint32_t now) const override { return now - startTime > duration; }

  Gump* anchor = nullptr;  // the window the text stands over, checked before use
  uint32_t startTime;
  uint32_t duration = 10000;

 private:
  BarkGump(const std::string& text, int font);
  std::string m_text;
};

// The text gumps shown and not yet destroyed, oldest first.
std::vector<BarkGump*> ShownBarkGumps();
void DestroyBarkGumps();
