// Arbitrary bytes as "helpindx.dat": read, then every page of every topic the bytes named built, the
// history and recent lists pushed past their limits, and a search for words cut from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ParseHelpIndex(bytes);
  std::u16string page;
  RenderHelpIndex(page);
  std::vector<int> numbers;
  for (const auto& [number, topic] : g_helpTopics) {
    numbers.push_back(number);
    for (int related : topic.related) numbers.push_back(related);
  }
  for (int number : numbers) {
    RenderHelpTopic(number, page);
    RenderRelatedTopics(number, page);
    PushHelpCommand({1, number, {}});
  }
  RenderRecentTopics(page);
  std::u16string words;
  for (size_t i = 0; i < size && i < 64; ++i) words.push_back(static_cast<char16_t>(data[i]));
  SearchHelp(words);
  RenderSearchResults(page);
  while (g_helpHistory.size() > 1) HelpGoBack(page);
  HelpGoBack(page);
  return 0;
}
