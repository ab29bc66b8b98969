/*
 * Reads server messages for bulletin boards, signs, web pages, pickers and maps, and passes their
 * contents to the matching windows. Each handler takes its fields in message order, and except for
 * the web page it does so through a MessageFieldReader, whose complete flag tells whether they all
 * arrived. The flag is tested before the values are used, so a message cut short in its fixed part
 * opens nothing, while lists at the end keep the items that came whole. Signs and hue pickers
 * first search the gump list, so that a repeated message does not open a second window.
 */
#include "windows/reading_messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/app_window.h"
#include "graphics/fonts.h"
#include "graphics/system_text.h"
#include "gump/html_text_control.h"
#include "gump/hue_picker.h"
#include "gump/waiting_gump.h"
#include "net/message_codec.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"
#include "settings/options.h"
#include "settings/web_links.h"
#include "windows/bulletin_board.h"
#include "windows/course_gump.h"
#include "windows/picker_gumps.h"
#include "world/object_manager.h"

namespace {

// n bytes as a text, ended at the first NUL.
std::string BytesText(const uint8_t* bytes, size_t n) {
  // Without a NUL all n bytes are taken; the four bytes A, B, NUL, C give AB.
  if (bytes == nullptr) return {};
  const void* nul = std::memchr(bytes, 0, n);
  return std::string(reinterpret_cast<const char*>(bytes),
                     nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : n);
}

// A byte length and that many bytes; false when the message ends first.
bool ReadByteCountedText(MessageFieldReader& r, std::string& out) {
  // The length may be 0, and out is written only on success.
  const uint8_t length = r.u8();
  if (!r.complete) return false;
  const uint8_t* bytes = PacketReadSpan(r.message, r.cursor, length);
  if (bytes == nullptr) return false;
  out = BytesText(bytes, length);
  return true;
}

// As the byte-counted form, but with a two-byte length, so a text can have up to 65535 bytes.
bool ReadWordCountedText(MessageFieldReader& r, std::string& out) {
  const uint16_t length = r.u16();
  if (!r.complete) return false;
  const uint8_t* bytes = PacketReadSpan(r.message, r.cursor, length);
  if (bytes == nullptr) return false;
  out = BytesText(bytes, length);
  return true;
}

// The texts that a summary and a full message both carry, in the same order.
struct BoardTexts {
  std::u16string poster, subject, time;
};

bool ReadBoardTexts(MessageFieldReader& r, BoardTexts& out) {
  std::string poster, subject, time;
  // All three are read before any is decoded, so a failure leaves out untouched.
  if (!ReadByteCountedText(r, poster) || !ReadByteCountedText(r, subject) || !ReadByteCountedText(r, time)) return false;
  out.poster = DecodeBoardText(poster, kBoardPosterUnits);
  out.subject = DecodeBoardText(subject, kBoardSubjectUnits);
  out.time = DecodeBoardText(time, kBoardSubjectUnits);
  return true;
}

// Opens the message window once everything before the body has arrived. The body may be incomplete
// or empty and the window still opens with what there is.
void ReadBoardMessage(MessageFieldReader& r) {
  const uint32_t board = r.u32();
  const uint32_t message = r.u32();
  BoardTexts texts;
  if (!r.complete || !ReadBoardTexts(r, texts)) return;
  r.u16();  // the poster's body and hue, and the equipment pairs after them, are not shown
  r.u16();
  const uint8_t pairs = r.u8();
  // Each pair takes 4 bytes, at most 1020 in all; the span is read only to get past them to the
  // line count.
  if (!r.complete || PacketReadSpan(r.message, r.cursor, uint32_t{pairs} * 4) == nullptr) return;
  const uint8_t lineCount = r.u8();
  if (!r.complete) return;
  std::vector<std::u16string> body;
  // Lines beyond kBoardBodyLines are still read but not kept.
  for (int i = 0; i < lineCount; ++i) {
    const uint8_t length = r.u8();
    const uint8_t* bytes = r.complete ? PacketReadSpan(r.message, r.cursor, length) : nullptr;
    // A body cut short keeps the lines that came whole.
    if (bytes == nullptr) break;
    // Each line keeps at most length - 1 characters (its last byte ends the text): a length of 0 or 1
    // gives an empty line.
    if (static_cast<int>(body.size()) < kBoardBodyLines) {
      body.push_back(DecodeBoardText(BytesText(bytes, length), std::min(length - 1, kBoardBodyUnits)));
    }
  }
  (void)board;
  OpenBulletinMessage(message, texts.poster, texts.subject, texts.time, body);
}

}  // namespace

// The first byte chooses between opening a board (0), adding a summary to it (1) and showing a
// message body (2); other values are ignored.
void HandleBulletinBoard(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint8_t subcommand = r.u8();
  if (!r.complete) return;
  if (subcommand == 0) {
    const uint32_t board = r.u32();
    if (!r.complete) return;
    const uint8_t* name = PacketReadSpan(message, r.cursor, 30);
    // A name field that is cut short does not stop the board from opening; it then has an empty
    // name.
    ShowBulletinBoard(board, name != nullptr ? BytesText(name, 30) : std::string());
  } else if (subcommand == 1) {
    // Declarators are evaluated from left to right, so the three serials are read in message
    // order.
    const uint32_t board = r.u32(), item = r.u32(), parent = r.u32();
    BoardTexts texts;
    if (!r.complete || !ReadBoardTexts(r, texts)) return;
    AddBulletinSummary(board, item, parent, texts.poster, texts.subject, texts.time);
  } else if (subcommand == 2) {
    // Any body ends the request in flight, even one that opens no window.
    g_boardMessageRequest.pending = false;
    ReadBoardMessage(r);
  }
}

void HandleSignGump(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t art = r.u16();
  std::string caption, text;
  // The caption has to be read to reach the text behind it; only the text goes to the window.
  if (!r.complete || !ReadWordCountedText(r, caption) || !ReadWordCountedText(r, text)) return;
  // A serial of 0 or of an unknown object gives a sign without owner, for which the search below
  // is left out.
  WorldObject* object = serial != 0 ? FindObjectBySerial(serial) : nullptr;
  if (object != nullptr) {
    for (Gump* g = g_gumpListHead; g != nullptr && KZ_IS_VALID(g); g = g->next) {
      // The sign already open for this object stays as it is, and the new message is dropped.
      if (g->isSignGump() && g->owner == object) return;
    }
  }
  AddGump(new SignGump(100, 100, art, 0, text, object), nullptr);
}

void HandleOpenWebPage(const uint8_t* message) {
  int32_t cursor = 0;
  const uint32_t length = PacketLength(message);
  // The address has no count of its own and fills the rest of the message: a length of 20 leaves
  // 17 bytes for it.
  const uint8_t* url = PacketReadSpan(message, cursor, length > 3 ? length - 3 : 0);
  if (url == nullptr) return;
  // Only http:// and https:// addresses without control characters reach the browser.
  const std::string address = BytesText(url, length - 3);
  if (!IsOpenableWebAddress(address)) return;
  // Comes after the check, so a refused address does not change the screen mode.
  LeaveFullScreen();
  OpenUrl(address);
}

void HandleHuePicker(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t itemId = r.u16();
  const uint16_t graphic = r.u16();
  if (!r.complete) return;
  for (Gump* g = g_gumpListHead; g != nullptr && KZ_IS_VALID(g); g = g->next) {
    auto* picker = dynamic_cast<HuePickerGump*>(g);
    // Only a picker that replies to the server counts as the same one. It is brought back onto the
    // screen and keeps the item and graphic it was opened with.
    if (picker != nullptr && picker->sendsReply && picker->serial == serial) {
      ClampGumpToScreen(picker);
      return;
    }
  }
  AddGump(new HuePickerGump(serial, itemId, graphic), nullptr);
}

// The title and the count must arrive whole, but the entries need not: those read before the cut
// are passed on, even if there are none.
void HandleItemPicker(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t menuId = r.u16();
  std::string title;
  if (!r.complete || !ReadByteCountedText(r, title)) return;
  const uint8_t count = r.u8();
  if (!r.complete) return;
  std::vector<PickerEntry> entries;
  for (int i = 0; i < count; ++i) {
    PickerEntry entry;
    entry.itemId = r.u16();
    entry.hue = r.u16();
    // Entries cut by the message's end are not offered.
    if (!r.complete || !ReadByteCountedText(r, entry.text)) break;
    entries.push_back(std::move(entry));
  }
  OpenPickerFromMessage(serial, menuId, title, std::move(entries));
}

// All fields have a fixed size, so the map opens with every value or not at all.
void HandleMapGump(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint16_t art = r.u16();
  const uint16_t x1 = r.u16(), y1 = r.u16(), x2 = r.u16(), y2 = r.u16();
  const uint16_t width = r.u16(), height = r.u16();
  if (!r.complete) return;
  OpenCourseGump(serial, art, x1, y1, x2, y2, width, height);
}

// The action and pin numbers are passed on as received; this function checks only that the message
// is complete.
void HandleMapPinEdit(const uint8_t* message) {
  MessageFieldReader r{message};
  const uint32_t serial = r.u32();
  const uint8_t action = r.u8();
  const uint8_t pin = r.u8();
  const uint16_t x = r.u16(), y = r.u16();
  if (!r.complete) return;
  ApplyMapPinEdit(serial, action, pin, x, y);
}
