/*
 * Decodes the server's book messages and applies them to book windows. Both header handlers read
 * all their fields before OpenOrRename looks for a window, so a short header changes nothing.
 * Pages are applied one by one as they are read, so a message that ends early keeps the pages
 * before the break.
 */
#include "windows/book_messages.h"

#include <string>
#include <vector>

#include "gump/gump.h"
#include "net/message_codec.h"
#include "windows/book_gump.h"
#include "world/object_manager.h"

namespace {

// Ends the text at the first zero byte, or after n bytes where there is none: the four bytes A, B,
// 0, C give AB.
std::string FixedText(const uint8_t* bytes, size_t n) {
  std::string text(reinterpret_cast<const char*>(bytes), n);
  text.resize(text.find('\0') == std::string::npos ? n : text.find('\0'));
  return text;
}

// A 16-bit length and that many bytes; false when the message is shorter.
bool ReadSizedText(const uint8_t* message, int32_t& cursor, std::string& out) {
  uint16_t length = 0;
  if (!PacketReadU16(message, cursor, length)) return false;
  const uint8_t* bytes = PacketReadSpan(message, cursor, length);
  if (bytes == nullptr) return false;
  out = FixedText(bytes, length);
  return true;
}

void OpenOrRename(uint32_t serial, bool holdsAll, bool editable, uint16_t pages, const std::string& title,
                  const std::string& author, int version) {
  WorldObject* owner = FindObjectBySerial(serial);
  if (owner == nullptr) return;
  // A book already open takes just the new title and author; the page count, flags and version of
  // this message are dropped.
  if (BookGump* open = FindBookGumpOf(owner)) {
    open->setHeader(title, author);
    return;
  }
  AddGump(new BookGump(0, 0, kBookArt, owner, title, author, pages, holdsAll, editable, version), nullptr);
}

}  // namespace

void HandleBookHeader(const uint8_t* message) {
  int32_t cursor = 0;
  // The serial, two flags and page count take 8 bytes, the title 60 and the author 30, which makes
  // 98.
  const uint8_t* fields = PacketReadSpan(message, cursor, 98);
  if (fields == nullptr) return;
  OpenOrRename(ReadBE32(fields), fields[4] != 0, fields[5] != 0, ReadBE16(fields + 6), FixedText(fields + 8, 60),
               FixedText(fields + 68, 30), 1);
}

void HandleBookHeaderEx(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const bool holdsAll = r.u8() != 0;
  const bool editable = r.u8() != 0;
  const uint16_t pages = r.u16();
  std::string title, author;
  if (!r.complete || !ReadSizedText(message, r.cursor, title) || !ReadSizedText(message, r.cursor, author)) return;
  OpenOrRename(serial, holdsAll, editable, pages, title, author, 2);
}

void HandleBookPages(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t count = r.u16();
  if (!r.complete) return;
  BookGump* book = FindBookGumpOf(FindObjectBySerial(serial));
  if (book == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const uint16_t number = r.u16();
    const uint16_t lineCount = r.u16();
    if (!r.complete) return;
    std::vector<std::u16string> lines;
    for (int l = 0; l < lineCount; ++l) {
      const char* text = nullptr;
      if (!PacketReadBoundedString(message, r.cursor, text)) return;
      // Surplus lines are read to move the cursor on but not stored. One line above the limit is
      // kept, so that setPage can tell that the page is too long.
      if (lines.size() <= kBookMaxLines) lines.push_back(DecodeBookLine(text));
    }
    // A page the book does not hold, or one of more lines than a page has, is refused.
    book->setPage(number, lines);
    if (!IsValidObject(book, __FILE__, __LINE__)) return;
  }
}
