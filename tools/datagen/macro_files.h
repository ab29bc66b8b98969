// Writers of the keyboard macro files: "keynames.txt" (one key name per scan code) and a sample
// "macros.txt" on the search path.
#pragma once

#include <string>
#include <vector>

namespace datagen {

// The 89 key names, index = scan code.
std::vector<std::string> KeyNames();
bool WriteKeyNamesFile(const std::string& folder);
// F2 walks two steps east (the client's UTF-16 "+" lines), F3 opens the mail and F4 the chat
// (8-bit lines). F1 stays free for help.
bool WriteSampleMacrosFile(const std::string& folder);

}  // namespace datagen
