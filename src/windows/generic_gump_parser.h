// The layout language of server-described windows: commands in braces, a keyword and its numbers and
// words, each making one element on the current page in the current group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "windows/generic_gump_messages.h"

class GenericGump;
class GenericGumpElement;
class ElementText;
struct ElementSpec;

class GenericGumpParser {
 public:
  GenericGumpParser(GenericGump& gump, const std::vector<std::u16string>& lines) : m_gump(gump), m_lines(lines) {}
  // The lines are the parser's to take: each one named goes into the window as it is, not copied.
  GenericGumpParser(GenericGump& gump, std::vector<std::u16string>&& lines)
      : m_gump(gump), m_lines(lines), m_taken(&lines) {}
  // Reads the commands of the layout text (at most `length` bytes; a NUL ends it).
  void parse(const char* text, size_t length);
  // One command, without its braces.
  void command(std::string_view command);
  // The bytes of the text lines the elements made keep.
  size_t textBytes() const;

 private:
  // A line of the list, shared by every element that names it (empty outside the list).
  ElementText line(int32_t index);
  // A localised text, shared likewise (empty for a number nobody knows).
  ElementText localised(int32_t number);
  void make(ElementSpec& described);
  // An element of a kind with no state of its own: the same element again when one alike (the same
  // pixels at the same place, on the same page, under the same parent, no tooltip) was made before,
  // moved in front, for the one behind would show nothing the one in front does not.
  GenericGumpElement* makePlain(ElementSpec& described);
  // An element of the kind described, of the class that holds what the kind needs.
  GenericGumpElement* emplace(const ElementSpec& described);
  void makeHtml(ElementSpec& described, int32_t background, int32_t scrollBar, int32_t colour);
  void makePicture(std::string_view arguments);
  void makeTilePic(std::string_view arguments);
  // The measured size of a line of text, measured once per line however many texts show it.
  void textSize(int32_t index, int& width, int& height);

  GenericGump& m_gump;
  const std::vector<std::u16string>& m_lines;
  std::vector<std::u16string>* m_taken = nullptr;
  std::vector<std::shared_ptr<const std::u16string>> m_shared;  // by line index, made when first named
  std::unordered_map<int32_t, std::shared_ptr<const std::u16string>> m_localised;
  int32_t m_page = 0;
  int32_t m_group = 0;
  GenericGumpElement* m_last = nullptr;
  struct Size {
    int width = -1, height = 0;  // width -1: not measured yet
  };
  std::vector<Size> m_textSizes;  // by line index; the last slot for an index outside the lines
  // An element made, by the low bits of its hash and its place in the window's region of elements (in
  // 8-byte steps, plus one; 0: an empty slot): small slots, for the table may hold as many elements as
  // a window makes, and no list beside them.
  struct Alike {
    uint32_t hash = 0;
    uint32_t element = 0;
  };
  // Open addressing, a power of two long, from memory that comes zeroed (fresh pages are zeroed by the
  // system: a table filled with empty slots would be written twice); a large one is a mapped block, its
  // slots spread over it touched a huge page at a time.
  struct FreeAlike {
    FreeAlike() noexcept : mapped(0) {}
    explicit FreeAlike(size_t bytes) noexcept : mapped(bytes) {}
    size_t mapped;  // the bytes mapped; 0: from the heap
    void operator()(Alike* table) const;
  };
  std::unique_ptr<Alike[], FreeAlike> m_alike;
  size_t m_alikeSize = 0;
  size_t m_alikeCount = 0;
};
