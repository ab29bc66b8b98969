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
  int width() const { return m_width; }
  int height() const { return m_height; }
  int x() const { return m_x; }
  int y() const { return m_y; }
  void setPosition(int x, int y) {
    m_x = x;
    m_y = y;
  }
  const std::string& text() const { return m_text; }

 private:
  BarkGump(const std::string& text, int font);
  std::string m_text;
  int m_width = 0;
  int m_height = 0;
  int m_x = 0;
  int m_y = 0;
};

// The text gumps shown, oldest first.
const std::vector<std::unique_ptr<BarkGump>>& ShownBarkGumps();
void DestroyBarkGumps();
