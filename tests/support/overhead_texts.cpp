/*
 * Reads back the texts the text layer holds over an object as plain strings a test can compare.
 */
#include "support/overhead_texts.h"

#include "text/bark_gump.h"
#include "text/kept_texts.h"
#include "world/world_objects.h"

namespace testsupport {

void UseOverheadTexts() { InstallOverheadTextHooks(); }

std::vector<std::string> OverheadTextsOf(const StaticItem* object) {
  std::vector<std::string> texts;
  for (const BarkGump* t : ObjectBarkGumps(object)) {
    std::string text = t->text();
    if (!t->isAsciiText()) {
      text.clear();
      for (char16_t c : static_cast<const UnicodeBarkGump*>(t)->wideText())
        if (c < 128) text += static_cast<char>(c);
    }
    // Inserting at the front reverses the layer's order, so the text it lists last comes first.
    texts.insert(texts.begin(), text);
  }
  return texts;
}

}  // namespace testsupport
