/*
 * Looks up the chat's texts and applies the text rules of events and typed lines, without keeping
 * state of its own. An event line goes from a number through GetChatString to a pattern, which
 * FormatChatPattern fills with the two arguments. In the other direction ParseTypedChatLine
 * compares a typed line with words from the same string file to find the letter to send. A text
 * that is not found comes back empty, so an event gives an empty line and a command word is
 * skipped.
 */
#include "text/chat_texts.h"

#include "l10n/language.h"
#include "l10n/string_file.h"
#include "settings/options.h"

std::u16string GetChatString(int number) {
  StringFile* file = GetStringFile("chat", GetLanguageCode(), "chat");
  if (!file) return {};
  const WideString* text = file->getString(number);
  if (!text) return {};
  return std::u16string(text->c_str(), static_cast<size_t>(text->length()));
}

std::u16string FormatChatPattern(const std::u16string& pattern, const std::u16string& first,
                                 const std::u16string& second, ChatNameRange* range) {
  std::u16string out;
  if (range) *range = ChatNameRange{};
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'%') {
      out.push_back(pattern[i]);
      continue;
    }
    if (i + 1 >= pattern.size()) break;  // a "%" at the end inserts nothing
    const char16_t which = pattern[++i];
    if (which == u'1') {
      if (range && !first.empty()) {
        // Both ends are inclusive: "[%1] %2" with "Bob" starts at 1 and ends at 1 + 3 - 1 = 3.
        range->first = static_cast<int>(out.size());
        range->last = static_cast<int>(out.size() + first.size()) - 1;
      }
      out += first;
    } else {
      out += second;
    }
  }
  return out;
}

std::u16string FormatChatText(int number, const std::u16string& first, const std::u16string& second,
                              ChatNameRange* range) {
  return FormatChatPattern(GetChatString(number), first, second, range);
}

ChatColourPair ChatStatusColours(int status) {
  switch (status) {
    case 1:
    case 3: return {g_optChatColorOpsText, g_optChatColorOpsName};
    case 2: return {g_optChatColorMutedText, g_optChatColorMutedName};
    case 4: return {g_optChatColorSelfText, g_optChatColorSelfName};
    case 5: return {g_optChatColorSystemMessage, g_optChatColorSystemMessage};
    default: return {g_optChatColorText, g_optChatColorName};
  }
}

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The typed-line command table after its default: text numbers and the letters they send.
struct CommandWord {
  int text;
  char16_t letter;
};

}  // namespace

ChatTypedCommand ParseTypedChatLine(const std::u16string& line) {
  CommandWord table[28];
  int n = 0;
  // Text 65 gives 'b', 68 gives 'e' and 89 gives 'z'. The order of the table matters, as the first
  // matching word wins.
  for (int k = 0; k < 25; ++k) table[n++] = {65 + k, static_cast<char16_t>(u'b' + k)};
  table[n++] = {92, u'z'};
  table[n++] = {93, u'z'};
  table[n++] = {90, u'A'};
  for (const CommandWord& entry : table) {
    const std::u16string word = GetChatString(entry.text);
    if (word.empty()) continue;  // a missing word matches nothing
    // With a word "/ab$" three characters are compared, so "/AB x" matches and leaves "x" as the
    // argument.
    const size_t compared = word.size() - 1;
    if (line.size() < compared) continue;
    bool same = true;
    for (size_t i = 0; i < compared && same; ++i) same = Lower(line[i]) == Lower(word[i]);
    if (!same) continue;
    ChatTypedCommand command;
    command.letter = entry.letter;
    size_t start = compared;
    if (start < line.size() && line[start] == u' ') ++start;
    command.argument = line.substr(start);
    return command;
  }
  return ChatTypedCommand{u'a', line};
}

ChatStatusName SplitStatusName(const std::u16string& argument) {
  ChatStatusName out;
  if (argument.empty()) return out;
  const char16_t digit = argument[0];
  out.status = digit >= u'0' && digit <= u'9' ? digit - u'0' : 0;
  // The first character is taken off whether or not it is a digit: "1Bob" gives status 1 and
  // "Bob".
  out.name = argument.substr(1);
  return out;
}
