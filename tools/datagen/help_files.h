// Writer of "helpindx.dat", the help topic table, and the localised texts its topics and the help
// window use.
#pragma once

#include <string>
#include <vector>

#include "datagen/cliloc.h"

namespace datagen {

// Topic lines: number, title, keywords and body string numbers, then related topics, tab-separated.
std::string HelpIndexText();
bool WriteHelpIndexFile(const std::string& folder);
// 3010000 (title), 3010002-3010005 (buttons), 3010007 (related link), 3010011 (no results) and the
// topics' texts.
const std::vector<ClilocRecord>& HelpTexts();

}  // namespace datagen
