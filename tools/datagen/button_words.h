// The words on the data set's buttons. The client draws a button's picture and nothing else: the
// word a player reads on OK, Cancel, Status or Log Out belongs to the picture, and shows in every
// window that draws that picture. So the words come from one table of every window that draws a
// button picture and what pressing it does there: a picture that does one thing wherever it is
// drawn carries the word for it; one that windows give different meanings (the messenger's Reply is
// the party's Leave) carries none, and the windows write what it does beside or under it (the
// messenger's frame under each of its commands). Each worded picture is drawn again at its size in
// its colour, a darker frame round it, with its word across the middle in the ink that reads best on
// that colour (the colour itself made darker where neither ink reads on it). A window's title
// picture is the same: the client draws the picture alone, so the window's name, which is what a
// player reads there, is printed into it, and the table names the window that draws it with that
// name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datagen/index_data.h"

namespace datagen {

// One window's use of a button's pictures (normal, pressed, hover ...): the window by its type name
// as the client names it, and what a press there does, in the word a player would read for it (for
// a title picture, the window's name).
struct PictureUse {
  uint32_t first, last;
  const char* window;
  const char* does;
  // A title: the window draws it as its name, which a player reads there whenever the window shows.
  bool title = false;
  // The window writes the word under the button itself: the picture carries none.
  bool writtenUnder = false;
};

// Every use of a button picture by a window of the client or of the demo server that the data set
// knows, worded or not.
const std::vector<PictureUse>& PictureUses();
// Every word the table gives a button, the widest first: a picture is read as showing the widest
// of them found in it ("Delete" before the "Del" at its start).
const std::vector<std::string>& ButtonVocabulary();
// Every button picture that carries a word, with its word: the pictures whose every use does the
// same thing and no window writes the word under.
const std::map<uint32_t, std::string>& ButtonWords();
// Prints the words into the listed pictures of the set (pictures the set lacks are left out).
void PrintButtonWords(std::map<uint32_t, IndexedRecord>& arts);

// The ink a word takes on a colour: whichever of near black and white stands further from it.
uint16_t InkOn(uint16_t colour);
// The colour a worded picture takes instead of its own: the same, or darker where neither ink
// reaches the reading contrast on it.
uint16_t WordedColour(uint16_t colour);

}  // namespace datagen
