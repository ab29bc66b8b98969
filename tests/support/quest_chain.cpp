/*
 * Plays the server's half of a fixed run of dialogs as raw messages. QuestChain keeps no state:
 * answer recognises a client message by its id, its length and the serials or menu ids sent with
 * the earlier dialog, so the chain advances only because the client echoes those back. A message
 * that fits no branch brings an empty list. The functions before the class methods build one
 * message each, apart from CourseMap, which returns a whole sequence.
 */
#include "support/quest_chain.h"

#include "datagen/scene_graphics.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {
namespace {

using G = datagen::SceneGraphics;
using S = WorldScene;


// The two zero bytes after the id hold the place of the message length, which is known only when
// the body is complete; WithLength therefore comes last.
Bytes NameQuery() {
  Bytes b{0xAB, 0, 0};
  Put32(b, QuestChain::kQuery);
  Put16(b, QuestChain::kQueryId);
  const std::string question = "What is your name?";
  // The count includes the closing zero: the question has 18 characters, so 19 is written.
  Put16(b, static_cast<uint32_t>(question.size() + 1));
  b.insert(b.end(), question.begin(), question.end());
  b.push_back(0);
  b.push_back(1);  // may cancel
  b.push_back(1);  // text
  Put32(b, 20);
  Put16(b, 0);
  return WithLength(b);
}

struct MenuEntry {
  uint16_t item, hue;
  const char* text;
};
// Serves both pickers: the text picker passes item 0 and hue 0 for its entries, the item picker a
// graphic for each. The entry count travels in one byte, so a list must not exceed 255.
Bytes Menu(uint16_t id, const char* title, const std::vector<MenuEntry>& entries) {
  Bytes b{0x7C, 0, 0};
  Put32(b, QuestChain::kQuery);
  Put16(b, id);
  PutByteText(b, title);
  b.push_back(static_cast<uint8_t>(entries.size()));
  for (const MenuEntry& e : entries) {
    Put16(b, e.item);
    Put16(b, e.hue);
    PutByteText(b, e.text);
  }
  return WithLength(b);
}

// The fourth byte of a board message tells its kind. The server sends 0 to show the board, 1 for a
// summary and 2 for a body; the client sends 3 to ask for a body, 4 for a summary and 5 to post.
Bytes ShowBoard() {
  Bytes b{0x71, 0, 0, 0};
  Put32(b, QuestChain::kBoard);
  const Bytes name = Text("Town notices", 30);
  b.insert(b.end(), name.begin(), name.end());
  return WithLength(b);
}

// parent is 0 for a note that stands on its own, otherwise the serial of the note it replies to.
struct Note {
  uint32_t serial, parent;
  const char *poster, *subject, *time;
};
const Note kNotes[] = {
    {QuestChain::kFirst, 0, "Ann", "Welcome", "day 1"},
    {QuestChain::kSecond, 0, "Bo", "Horse for sale", "day 2"},
    {QuestChain::kReply, QuestChain::kSecond, "Cy", "RE: Horse for sale", "day 3"},
    {QuestChain::kThird, 0, "Di", "Lost cat", "day 4"},
};

const Note* FindNote(uint32_t serial) {
  for (const Note& n : kNotes) {
    if (n.serial == serial) return &n;
  }
  return nullptr;
}

Bytes Summary(const Note& n) {
  Bytes b{0x71, 0, 0, 1};
  Put32(b, QuestChain::kBoard);
  Put32(b, n.serial);
  Put32(b, n.parent);
  PutByteText(b, n.poster);
  PutByteText(b, n.subject);
  PutByteText(b, n.time);
  return WithLength(b);
}

Bytes Body(const Note& n) {
  Bytes b{0x71, 0, 0, 2};
  Put32(b, QuestChain::kBoard);
  Put32(b, n.serial);
  PutByteText(b, n.poster);
  PutByteText(b, n.subject);
  PutByteText(b, n.time);
  Put16(b, 0x190);
  Put16(b, 0x83EA);
  b.push_back(0);
  const std::vector<std::string> lines = {std::string("This is ") + n.subject + ".", "Ask at the docks."};
  b.push_back(static_cast<uint8_t>(lines.size()));
  // The zero is made part of the string, so PutByteText is handed it as one more character of the
  // line.
  for (const std::string& line : lines) PutByteText(b, line + std::string(1, '\0'));
  return WithLength(b);
}

// The map is opened first, then action 7 switches plotting on and three action 1 messages add the
// pins. Both message types have a fixed size, 19 and 11 bytes here, so neither carries a length.
std::vector<Bytes> CourseMap() {
  Bytes open{0x90};
  Put32(open, QuestChain::kMap);
  for (uint32_t v : {5021u, 1200u, 1300u, 1800u, 1900u, 300u, 240u}) Put16(open, v);
  auto pin = [](uint8_t action, uint8_t index, uint16_t x, uint16_t y) {
    Bytes b{0x56};
    Put32(b, QuestChain::kMap);
    b.push_back(action);
    b.push_back(index);
    Put16(b, x);
    Put16(b, y);
    return b;
  };
  return {open, pin(7, 1, 0, 0), pin(1, 0, 40, 60), pin(1, 0, 200, 80), pin(1, 0, 150, 200)};
}

}  // namespace

std::vector<Bytes> QuestChain::afterEntry() const {
  const auto x = [](int dx) { return static_cast<uint16_t>(S::kX + dx); };
  const auto y = [](int dy) { return static_cast<uint16_t>(S::kY + dy); };
  // The arrow message holds its coordinates high byte first: kPoolX is 1492, or 0x05D4, and goes
  // out as 0x05, 0xD4.
  return {WorldItemMessage({kBoard, G::kNoticeBoard, {}, uint16_t{1}, x(kBoardDx), y(kBoardDy), {}, S::kZ, {}, {}}),
          WorldItemMessage({kMap, G::kMap, {}, uint16_t{1}, x(kMapDx), y(kMapDy), {}, S::kZ, {}, {}}),
          Bytes{0xBA, 1, static_cast<uint8_t>(kPoolX >> 8), static_cast<uint8_t>(kPoolX & 0xFF),
                static_cast<uint8_t>(kPoolY >> 8), static_cast<uint8_t>(kPoolY & 0xFF)}};
}

// The length test stands first in each condition, so a message too short for the fixed fields
// falls through instead of being read past its end.
std::vector<Bytes> QuestChain::answer(const Bytes& m, std::string& log) const {
  if (m.size() >= 6 && m[0] == 0xBF && Get16(m, 3) == 0x0007) {
    log += "quest arrow clicked (button " + std::to_string(m[5]) + "), name query sent\n";
    return {NameQuery()};
  }
  if (m.size() >= 12 && m[0] == 0xAC && Get32(m, 3) == kQuery) {
    const std::string text(m.begin() + 12, m.end() - (m.back() == 0 ? 1 : 0));
    log += "name query answered " + std::to_string(m[9]) + ": \"" + text + "\", text picker sent\n";
    return {Menu(kTextMenu, "Choose your path",
                 {{0, 0, "The sea"}, {0, 0, "The hills"}, {0, 0, "The town"}})};
  }
  if (m.size() >= 13 && m[0] == 0x7D && Get32(m, 1) == kQuery) {
    const uint16_t menu = Get16(m, 5), index = Get16(m, 7), item = Get16(m, 9);
    if (menu == kTextMenu) {
      log += "text picker answered: entry " + std::to_string(index) + ", item picker sent\n";
      return {Menu(kItemMenu, "Pick a reward",
                   {{G::kPile, 0, "Reagents"}, {G::kShirt, 0x0021, "A shirt"}, {G::kHelm, 0, "A helm"},
                    {G::kLight, 0, "A candle"}, {G::kBook, 0, "A book"}})};
    }
    log += "item picker answered: entry " + std::to_string(index) + " item " + std::to_string(item) +
           ", board shown\n";
    std::vector<ContainedItem> notes;
    int at = 0;
    // The board is sent ahead of its contents. The notes sit at x 10, 20, 30 and 40, and their
    // serials are what the client later quotes to ask for a summary or a body.
    for (const Note& n : kNotes) notes.push_back({n.serial, 0x0EB0, 0, 1, static_cast<uint16_t>(10 + 10 * at++), 10, kBoard, 0});
    return {ShowBoard(), ContainerContentMessage(notes)};
  }
  if (m.size() >= 12 && m[0] == 0x71 && (m[3] == 3 || m[3] == 4) && Get32(m, 4) == kBoard) {
    const Note* note = FindNote(Get32(m, 8));
    // A serial that is not in kNotes gets neither an answer nor a log line.
    if (note == nullptr) return {};
    if (m[3] == 4) {
      log += "board summary asked: " + Hex(note->serial) + "\n";
      return {Summary(*note)};
    }
    log += "board message asked: " + Hex(note->serial) + "\n";
    return {Body(*note)};
  }
  if (m.size() >= 12 && m[0] == 0x71 && m[3] == 5 && Get32(m, 4) == kBoard) {
    // The subject is a length byte followed by that many characters; zeros are dropped, and the
    // loop also stops at the message's end. With length 4 and "Hi!" plus a zero, the subject is
    // "Hi!" and at ends on 17, the line count.
    size_t at = 12;
    std::string subject;
    if (at < m.size()) {
      const size_t length = m[at++];
      for (size_t i = 0; i < length && at < m.size(); ++i, ++at) {
        if (m[at] != 0) subject.push_back(static_cast<char>(m[at]));
      }
    }
    const int lines = at < m.size() ? m[at] : 0;
    log += "board post under " + Hex(Get32(m, 8)) + ": \"" + subject + "\", " + std::to_string(lines) +
           " lines, course map sent\n";
    return CourseMap();
  }
  if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == kMap) {
    log += "map used, course map sent\n";
    return CourseMap();
  }
  if (m.size() >= 11 && m[0] == 0x56 && Get32(m, 1) == kMap) {
    // The coordinates are logged as signed values, so 0xFFFF appears as -1.
    log += "pin edit: action " + std::to_string(m[5]) + " pin " + std::to_string(m[6]) + " at " +
           std::to_string(static_cast<int16_t>(Get16(m, 7))) + "," + std::to_string(static_cast<int16_t>(Get16(m, 9))) +
           "\n";
    return {};
  }
  return {};
}

}  // namespace testsupport
