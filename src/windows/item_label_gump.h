// The label of an object on servers without property lists: a single click brings its name and a
// bracketed line of up to ten (property, value) pairs, drawn like a text over the object (or over
// the window that shows it) and copied to the journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/bark_gump.h"

class ItemLabelGump : public BarkGump {
 public:
  static constexpr int kMaxProperties = 10;
  static constexpr uint16_t kLabelHue = 1153;

  // Decides first: null when the object is missing, or inside a container that shows no window
  // (nothing is shown then). The label joins the screen with layout().
  static ItemLabelGump* create(uint32_t nameId, WorldObject* object);

  // Properties past the tenth are dropped; a value of -1 shows the property alone.
  void addProperty(uint32_t id, int value);
  // Free text (bytes), shown after the "crafted by"-style text of the line.
  void setText(const char* bytes, int length);
  void setUnidentified() { m_identified = false; }
  // Builds both lines, measures, draws and places the label; posts the lines to the journal.
  void layout();

  void renderText(int hue) override;
  size_t keptBytes() const override;
  bool isItemLabelGump() const override { return true; }
  bool isAsciiText() const override { return false; }
  const std::u16string& nameLine() const { return m_name; }
  const std::u16string& propertyLine() const { return m_line2; }

 private:
  ItemLabelGump(std::u16string name, WorldObject* object, const Placement& at);
  struct Property {
    uint32_t id;
    int value;
  };
  std::u16string m_name;
  std::u16string m_line2;
  std::vector<Property> m_properties;
  std::string m_freeText;
  bool m_identified = true;
  Placement m_at;
  WorldObject* m_object;
};

// Server 0xBF 0x10 without property lists: the label of an object, from its name id on (the entries
// are read from the cursor to the end of the list; a message cut short shows what was read).
void HandleItemLabel(uint32_t serial, uint32_t nameId, const uint8_t* message, int32_t& cursor);
