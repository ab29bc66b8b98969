// Overhead and system texts: a text shown over a world object, inside a container or as a system
// line, with a life time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"

class BarkGump : public Gump {
 public:
  // (owner or null, text, hue, font, two more values). The text gump lives in the gump list.
  static BarkGump* create(void* owner, const std::string& text, int hue, int font, int a, int b);
  bool isBarkGump() const override { return true; }
  const std::string& text() const { return m_text; }

 private:
  BarkGump(const std::string& text, int font);
  std::string m_text;
};

// The text gumps shown, oldest first.
const std::vector<std::unique_ptr<BarkGump>>& ShownBarkGumps();
void DestroyBarkGumps();
