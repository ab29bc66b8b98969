/*
 * Plays a fixed exchange with the client as a state machine: m_step says which client message is
 * awaited, and each method returns the messages to send next and appends its lines to the caller's
 * log. afterEntry starts it, answer takes the version answer and the cursor's reply, and walked
 * carries both walks. A call that doesn't fit the current step returns an empty list and changes
 * nothing. The finale goes out as one batch, and no method leaves Step::Done again.
 */
#include "support/server_tour.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datagen/terrain_area.h"
#include "support/demo_cast.h"
#include "support/loopback_server.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

using S = WorldScene;

// snprintf cuts what passes 159 characters and still ends the line with a zero, so a long version
// text from the client can't overrun the buffer. The values go through C varargs, so a std::string
// has to be passed as c_str().
std::string Format(const char* format, auto... values) {
  char line[160];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The cell offsets for a facing: 0 is north (y falls) and each number turns an eighth clockwise,
// so 2 is (1, 0), east, and 4 is (0, 1), south.
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// 0x11 version 1 for the player: 70 of 90 hits, strength 45, 25 of 40 mana, 33 of 50 stamina, and
// the gold the character has.
Bytes PlayerStatus() {
  return StatusMessage(S::kPlayer, DemoMobileName(S::kPlayer),
                       {70, 90, 45, 35, 30, 33, 50, 25, 40, PlayedCharacter().gold, 14, 80});
}

}  // namespace

int ServerTour::goalX() { return S::kX + kWalkDx; }
int ServerTour::goalY() { return S::kY + kWalkDy; }

std::string ServerTour::PaperdollTitle() { return DemoMobileName(S::kMobile) + ", the tour guide"; }

// The walk order to a cell: the client carries out one in kPathOrders, so that many go.
std::vector<Bytes> ServerTour::walkOrders(int x, int y, const char* what, std::string& log) const {
  // A height below zero travels as two's complement: -5 goes out as 0xFFFB, and the cast back to
  // int16_t logs it as -5.
  const uint16_t z = static_cast<uint16_t>(datagen::TerrainAreaLandZ(x, y));
  Bytes order{0x38};
  Put16(order, static_cast<uint16_t>(x));
  Put16(order, static_cast<uint16_t>(y));
  Put16(order, z);
  log += Format("tour: %s ordered to %d, %d, %d (0x38 x %d)\n", what, x, y, static_cast<int16_t>(z), kPathOrders);
  return std::vector<Bytes>(kPathOrders, order);
}

std::vector<Bytes> ServerTour::afterEntry(std::string& log) {
  // A second call sends nothing, so one object plays the tour once.
  if (m_step != Step::NotStarted) return {};
  m_step = Step::Version;
  Bytes query;
  Put32(query, kVersionValue);
  log += Format("tour: version query sent with 0x%08X (0xBE)\n", kVersionValue);
  return {VariableMessage(0xBE, query)};
}

std::vector<Bytes> ServerTour::answer(const Bytes& m, std::string& log) {
  std::vector<Bytes> out;
  // Seven bytes are the id, a two-byte length and the four-byte value, so the size check covers
  // the Get32 at 3 and the text starts at 7.
  if (m_step == Step::Version && m.size() >= 7 && m[0] == 0xBE) {
    // The value, then the client's version text up to its end.
    std::string version;
    for (size_t at = 7; at < m.size() && m[at] != 0; ++at) version += static_cast<char>(m[at]);
    log += Format("tour: version answer 0x%08X, version \"%s\"\n", Get32(m, 3), version.c_str());
    out.push_back({0xB9, static_cast<uint8_t>(kFeatureFlags >> 8), static_cast<uint8_t>(kFeatureFlags)});
    log += Format("tour: feature flags 0x%04X sent (0xB9)\n", kFeatureFlags);
    for (Bytes& order : walkOrders(goalX(), goalY(), "walk", log)) out.push_back(std::move(order));
    m_step = Step::Walk;
  } else if (m_step == Step::Target && m.size() >= 19 && m[0] == 0x6C) {
    const uint32_t cursor = Get32(m, 2), serial = Get32(m, 7);
    const uint16_t x = Get16(m, 11), y = Get16(m, 13);
    // Only serial 0 with both coordinates 0xFFFF counts as a cancel. Answered or cancelled, and
    // whatever cursor id came back, the finale follows; the difference is only logged.
    const bool cancel = serial == 0 && x == 0xFFFF && y == 0xFFFF;
    log += Format("tour: target %s, cursor 0x%08X%s, flags %u (0x6C)\n", cancel ? "cancelled" : "answered", cursor,
                  cursor == kCursorId ? " (the stored cursor id)" : " (not the raised cursor)", m[6]);
    out = finale(log);
  }
  return out;
}

std::vector<Bytes> ServerTour::walked(int& x, int& y, uint8_t direction, std::string& log) {
  // Steps the player takes outside the two ordered walks are neither counted nor logged.
  if (m_step != Step::Walk && m_step != Step::WalkBack) return {};
  const bool back = m_step == Step::WalkBack;
  const int toX = back ? S::kX : goalX(), toY = back ? S::kY : goalY();
  const char* walk = back ? "walk back" : "walk";
  ++m_walkRequests;
  log += Format("tour: %s request %d, at %d, %d facing %u\n", walk, m_walkRequests, x, y, direction);
  // One cell off on both axes still counts as arrived: for a goal of 100, 96 the walk ends at 101,
  // 97 but goes on at 102, 96.
  if (std::abs(x - toX) > 1 || std::abs(y - toY) > 1) return {};
  log += Format("tour: %s ended at %d, %d, %s the %s cell\n", walk, x, y, x == toX && y == toY ? "on" : "beside",
                back ? "entry" : "ordered");
  // The server's own step, on in the direction the player faces; the client takes it as made.
  std::vector<Bytes> out;
  // The direction goes out as it came, while only its low three bits pick the offset. x and y are
  // the caller's own position, so they must move here too, or the server would lag a cell behind
  // the client.
  out.push_back({0x97, direction});
  x += kDx[direction & 7];
  y += kDy[direction & 7];
  log += Format("tour: server step %u sent, the player now at %d, %d (0x97)\n", direction, x, y);
  // The count starts again, so the walk back logs its requests from 1.
  m_walkRequests = 0;
  if (!back) {
    for (Bytes& order : walkOrders(S::kX, S::kY, "walk back", log)) out.push_back(std::move(order));
    m_step = Step::WalkBack;
    return out;
  }
  // The walk took the land's height; the player is set back on the cell as he entered it, at the
  // scene's height and facing, so that the view is the entry's again.
  out.push_back(PlayerUpdateMessage(S::kX, S::kY, S::kZ, kEntryDirection));
  log += "tour: the player set on the entry cell as he entered it (0x20)\n";
  // The cursor message is 19 bytes long, as is the reply that answer checks for; the resize fills
  // what follows the flags with zeros.
  Bytes target{0x6C, 0};
  Put32(target, kCursorId);
  target.push_back(kCursorFlags);
  target.resize(19, 0);
  out.push_back(target);
  log += Format("tour: target cursor 0x%08X raised (0x6C)\n", kCursorId);
  m_step = Step::Target;
  return out;
}

std::vector<Bytes> ServerTour::finale(std::string& log) {
  std::vector<Bytes> out;
  Bytes light;
  light.push_back(0x4E);
  Put32(light, S::kPlayer);
  light.push_back(static_cast<uint8_t>(kLightLevel));
  out.push_back(light);
  log += Format("tour: player lit to %d (0x4E)\n", kLightLevel);

  Bytes action{0x6E};
  Put32(action, S::kMobile);
  Put16(action, kAction);
  Put16(action, 5);  // frames
  Put16(action, 1);  // repeats
  action.push_back(0);  // forward
  action.push_back(0);  // no repeat
  action.push_back(1);  // delay
  out.push_back(action);
  log += Format("tour: action %u played on 0x%08X (0x6E)\n", kAction, S::kMobile);

  Bytes paperdoll{0x88};
  Put32(paperdoll, S::kMobile);
  PutText(paperdoll, PaperdollTitle(), 60);
  paperdoll.push_back(0);
  out.push_back(paperdoll);
  log += Format("tour: paperdoll of 0x%08X opened (0x88)\n", S::kMobile);

  out.push_back(PlayerStatus());
  log += "tour: player's status sent (0x11)\n";

  Bytes sign;
  Put32(sign, 0);
  Put16(sign, kSignArt);
  Put16(sign, 0);  // no caption
  const std::string text = kSignText;
  // The length counts the closing zero pushed below: 20 characters of text give 21.
  Put16(sign, static_cast<uint32_t>(text.size() + 1));
  sign.insert(sign.end(), text.begin(), text.end());
  sign.push_back(0);
  out.push_back(VariableMessage(0x8B, sign));
  log += Format("tour: sign %u shown (0x8B)\n", kSignArt);
  log += "tour: done\n";
  m_step = Step::Done;
  return out;
}

}  // namespace testsupport
