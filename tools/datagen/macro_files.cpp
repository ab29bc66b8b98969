// "keynames.txt" and the sample "macros.txt".
#include "datagen/macro_files.h"

#include "datagen/dataset.h"

namespace datagen {

// Builds two text files, a list of key names with one name per line and a set of sample macros.
// The position of a name in the list is its key number and follows the PC set 1 scan codes: Esc is
// 1, Q is 16, F12 is 88. Adding or dropping an entry would shift the names after it.
std::vector<std::string> KeyNames() {
  return {"",          "Esc",         "1",      "2",      "3",         "4",       "5",      "6",      "7",
          "8",         "9",           "0",      "-",      "=",         "Backspace", "Tab",  "Q",      "W",
          "E",         "R",           "T",      "Y",      "U",         "I",       "O",      "P",      "[",
          "]",         "Enter",       "Ctrl",   "A",      "S",         "D",       "F",      "G",      "H",
          "J",         "K",           "L",      ";",      "'",         "`",       "Shift",  "\\",     "Z",
          "X",         "C",           "V",      "B",      "N",         "M",       ",",      ".",      "/",
          "Right Shift", "Num *",     "Alt",    "Space",  "Caps Lock", "F1",      "F2",     "F3",     "F4",
          "F5",        "F6",          "F7",     "F8",     "F9",        "F10",     "Pause",  "Scroll Lock",
          "Num 7",     "Num 8",       "Num 9",  "Num -",  "Num 4",     "Num 5",   "Num 6",  "Num +",  "Num 1",
          "Num 2",     "Num 3",       "Num 0",  "Num Del", "Sys Req",  "",        "<>",     "F11",    "F12"};
}

bool WriteKeyNamesFile(const std::string& folder) {
  std::string text;
  for (const std::string& name : KeyNames()) text += name + "\n";
  return WriteTextFile(folder, "keynames.txt", text);
}

namespace {

// "+", the text in UTF-16 little-endian, a line feed.
void AddWideLine(std::string& out, const std::string& text) {
  out.push_back('+');
  // The zero high byte gives correct UTF-16 for ASCII text only. The plus sign and line feed stay
  // single bytes, so "Walk E" takes 14 bytes in all.
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  out.push_back('\n');
}

}  // namespace

bool WriteSampleMacrosFile(const std::string& folder) {
  // Each macro is a line starting with a key name, then its action lines, then a row of # signs.
  // F2 has two wide lines, F3 and F4 one plain line each, so both line forms occur.
  std::string text = "F2 0 0 0\n";
  AddWideLine(text, "Walk E");
  AddWideLine(text, "Walk E");
  text += "########\nF3 0 0 0\nOpen Mail\n########\nF4 0 0 0\nOpen Chat\n########\n";
  return WriteTextFile(folder, "macros.txt", text);
}

}  // namespace datagen
