// "helpindx.dat" and the help texts.
#include "datagen/help_files.h"

#include "datagen/dataset.h"

namespace datagen {

// Every number after the topic's own is a key into HelpTexts, so a topic added here needs its
// three texts there. Topic n takes 3010100 + 3(n - 1) and the two after it: topic 4 has 3010109 to
// 3010111. Topics 2 and 3 list nothing related, so their lines end at the body.
std::string HelpIndexText() {
  return "# topic\ttitle\tkeywords\tbody\trelated...\n"
         "1\t3010100\t3010101\t3010102\t2\t3\n"
         "2\t3010103\t3010104\t3010105\n"
         "@3\t3010106\t3010107\t3010108\n"
         "4\t3010109\t3010110\t3010111\t1\n";
}

bool WriteHelpIndexFile(const std::string& folder) { return WriteTextFile(folder, "helpindx.dat", HelpIndexText()); }

// The table is built on the first call and then shared, so the returned reference stays valid.
const std::vector<ClilocRecord>& HelpTexts() {
  static const std::vector<ClilocRecord> texts = {
      {3010000, "Help"},
      {3010002, "Back"},
      {3010003, "Index"},
      {3010004, "Recent"},
      {3010005, "Search"},
      {3010007, "Related"},
      {3010011, "Nothing was found."},
      {3010100, "Walking"},
      {3010101, "move step arrow"},
      {3010102, "The arrow keys walk one step. <A HREF=\"?3\">Doors</A> open with a double click."},
      {3010103, "Running"},
      {3010104, "fast move"},
      {3010105, "Hold Ctrl while walking to run."},
      {3010106, "Doors"},
      {3010107, "open close"},
      {3010108, "Double click a door to open or close it."},
      {3010109, "Macros"},
      {3010110, "keys step"},
      {3010111, "F2 walks two steps east, F3 opens the mail and F4 the chat."},
  };
  return texts;
}

}  // namespace datagen
