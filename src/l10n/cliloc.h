// Localised texts by number ("cliloc" numbers): the one table built from the English cliloc file and
// the chosen language's file over it, the lookup, and the substitution of a message's arguments
// (names, numbers, further localised texts) into its "~1_NAME_~" placeholders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "base/strings.h"

class MegaCliloc {
 public:
  // Longest text kept of one record, in bytes of UTF-8.
  static constexpr size_t kMaxTextBytes = 4080;

  // Merges the records of one cliloc file; a later record of a number replaces an earlier one.
  void load(const char* path);
  // Merges records from bytes held in memory (the file's whole contents).
  void loadBytes(const uint8_t* data, size_t size);
  // The text of the number, or an error text naming it (empty with emptyWhenMissing).
  WideString lookup(int32_t number, bool emptyWhenMissing) const;
  bool contains(int32_t number) const { return m_texts.count(number) != 0; }
  size_t size() const { return m_texts.size(); }

 private:
  std::map<int32_t, std::string> m_texts;  // UTF-8
};

void CreateMegaCliloc();
void DestroyMegaCliloc();
// The table, or null before the language is initialised.
MegaCliloc* GetMegaCliloc();

// Fills result with the text of the number (initialising the language first when no table exists)
// and returns it.
WideString& GetCliloc(WideString& result, int32_t number, bool emptyWhenMissing);
// The same as a plain UTF-16 string, missing numbers giving the error text.
std::u16string GetCliloc(uint32_t number);

// Most arguments a message takes; the last one keeps any TABs after it.
constexpr int kMaxClilocArguments = 32;

// How a TAB at the very end of the arguments reads: as nothing (the rule of the server's messages), or
// as the end of an empty last argument (the property lists', whose "3\t" is an amount and an empty name).
enum class ClilocTrailingTab { AddsNothing, EndsAnEmptyArgument };
// Substitutes the TAB-separated arguments into the text already looked up for the number; null or
// empty arguments leave the text as it is.
void FormatCliloc(WideString& text, const char16_t* arguments, int32_t number,
                  ClilocTrailingTab trailingTab = ClilocTrailingTab::AddsNothing);
// The substitution proper, arguments numbered from 1.
void TID(WideString& text, const char16_t* const* arguments, int count, int32_t number);
// The messages whose arguments are never read as references to other texts.
bool IsLiteralArgumentMessage(int32_t number);
