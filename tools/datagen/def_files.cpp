/*
 * Formats substitution entries as CRLF text and writes ten tables this way, eight of them with the
 * same single entry.
 */
#include "datagen/def_files.h"

#include "datagen/dataset.h"

namespace datagen {

// The entry {990, {400}, 33} becomes "990 {400} 33"; an entry without substitutes keeps its empty
// braces.
bool WriteDefFile(const std::string& folder, const std::string& name, const std::vector<DefLine>& lines) {
  std::string text = "# substitutions\r\n";
  for (const DefLine& line : lines) {
    text += std::to_string(line.id) + " {";
    for (size_t i = 0; i < line.substitutes.size(); ++i) {
      if (i) text += ", ";
      text += std::to_string(line.substitutes[i]);
    }
    text += "} " + std::to_string(line.number) + "\r\n";
  }
  return WriteTextFile(folder, name, text);
}

bool WriteDefFiles(const std::string& folder) {
  // The &= below does not short-circuit: after one table fails the rest are still written, and the
  // result stays false.
  bool ok = true;
  for (const char* name : {"sound.def", "gump.def", "anim1.def", "anim2.def", "anim3.def", "anim4.def", "art.def",
                           "texterr.def"})
    ok &= WriteDefFile(folder, name, {{900, {1}, 0}});
  // Body 990 is drawn with the male figure in hue 33, and lies as one in hue 34.
  ok &= WriteDefFile(folder, "body.def", {{900, {1}, 0}, {990, {400}, 33}});
  ok &= WriteDefFile(folder, "corpse.def", {{900, {1}, 0}, {990, {400}, 34}});
  return ok;
}

}  // namespace datagen
