// The chat's texts and rules that need no window: texts of the "chat" string file by number, event
// lines with their placeholders, the colour pair of a user status, and the command word a typed line
// starts with.
#pragma once

#include <string>

// Text number n of the "chat" string file in the current language; empty when there is none.
std::u16string GetChatString(int number);

// The characters of a line that the first argument occupies (drawn in the name colour); -1 when none.
struct ChatNameRange {
  int first = -1;
  int last = -1;
};

// Text `number` with "%1" replaced by the first argument and "%" followed by any other character by
// the second (the character after "%" is consumed; a "%" at the end inserts nothing).
std::u16string FormatChatText(int number, const std::u16string& first, const std::u16string& second,
                              ChatNameRange* range);
// The same over a text given directly.
std::u16string FormatChatPattern(const std::u16string& pattern, const std::u16string& first,
                                 const std::u16string& second, ChatNameRange* range);

struct ChatColourPair {
  int text;
  int name;
};
// The colours of a user status: 1 and 3 moderators, 2 muted, 4 the player, 5 system, else others.
ChatColourPair ChatStatusColours(int status);

// A typed line cut into the command letter sent and its argument.
struct ChatTypedCommand {
  char16_t letter = u'a';
  std::u16string argument;
};
// Compares the line's start, ignoring case, with each command word (all but the word's last
// character); the first that matches gives the letter and the rest of the line (less one blank) is
// the argument. No match: 'a' and the whole line.
ChatTypedCommand ParseTypedChatLine(const std::u16string& line);

// A user-list or speaker argument: a status digit followed by the name. An empty argument is status 0
// with an empty name; a first character that is no digit counts as status 0.
struct ChatStatusName {
  int status = 0;
  std::u16string name;
};
ChatStatusName SplitStatusName(const std::u16string& argument);
