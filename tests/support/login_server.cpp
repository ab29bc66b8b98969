/*
 * Plays a login and game server over two loopback listeners: account message, server list, relay
 * to the second listener, character list, then a loop that answers the client until it closes or
 * falls quiet. Free functions build the login messages, and serveOneClient sends them in order,
 * blocking on each receive. Scenes are optional pointers: those that are set add messages at world
 * entry and are offered what the loop does not handle itself. The walk position and the played
 * character are shared by these steps, while received and log record the exchange for the tests.
 */
#include "support/login_server.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "datagen/sounds.h"
#include "datagen/terrain_area.h"
#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

// Each slot takes 60 bytes, a 30-byte name and a 30-byte blank field. Slots past the end of names
// get an empty name, so the list has the carried length whatever the number of characters.
void PutSlots(Bytes& b, const std::vector<std::string>& names, size_t carried) {
  for (size_t i = 0; i < carried; ++i) {
    PutText(b, i < names.size() ? names[i] : std::string(), 30);
    PutText(b, "", 30);
  }
}
// The number of places goes out as one byte, so the list must not hold more than 255. Each place
// takes 63 bytes.
void PutLocations(Bytes& b, const std::vector<StartLocation>& locations) {
  b.push_back(static_cast<uint8_t>(locations.size()));
  for (const StartLocation& l : locations) {
    b.push_back(l.index);
    PutText(b, l.name, 31);
    PutText(b, l.area, 31);
  }
}
// How many slots are written: at least five, even when fewer are named or asked for. Two names
// with a negative slotCount give 5, a slotCount of 7 gives 7; with six names and a slotCount of 3,
// five slots go out and the sixth name is left out.
size_t Carried(const std::vector<std::string>& names, int slotCount) {
  size_t count = slotCount >= 0 ? static_cast<size_t>(slotCount) : names.size();
  return std::max<size_t>(count, 5);
}
// One log line per message received: its id, and what the world-entry checks look for.
std::string DescribeReceived(const Bytes& m) {
  // The buffer is reused for each part, so text takes its copy before the next snprintf. Each
  // branch below tests the length before it reads its fields.
  char line[80];
  std::snprintf(line, sizeof line, "received 0x%02X", m.empty() ? 0 : m[0]);
  std::string text = line;
  if (m.size() >= 5 && m[0] == 0x06) {
    std::snprintf(line, sizeof line, " use 0x%08X", Get32(m, 1));
    text += line;
  } else if (m.size() >= 5 && m[0] == 0x72) {
    std::snprintf(line, sizeof line, " war mode %u style %u %u %u", m[1], m[2], m[3], m[4]);
    text += line;
  } else if (m.size() >= 5 && m[0] == 0x05) {
    std::snprintf(line, sizeof line, " attack 0x%08X", Get32(m, 1));
    text += line;
  } else if (m.size() >= 10 && m[0] == 0x13) {
    std::snprintf(line, sizeof line, " equip 0x%08X on layer %u of 0x%08X", Get32(m, 1), m[5], Get32(m, 6));
    text += line;
  } else if (m.size() >= 7 && m[0] == 0x07) {
    std::snprintf(line, sizeof line, " lift 0x%08X amount %u", Get32(m, 1), m[5] << 8 | m[6]);
    text += line;
  } else if (m.size() >= 14 && m[0] == 0x08) {
    std::snprintf(line, sizeof line, " drop 0x%08X at %u, %u, %d into 0x%08X", Get32(m, 1), m[5] << 8 | m[6],
                  m[7] << 8 | m[8], static_cast<int8_t>(m[9]), Get32(m, 10));
    text += line;
  } else if (m.size() >= 10 && m[0] == 0x34) {
    std::snprintf(line, sizeof line, " status request kind %u for 0x%08X", m[5], Get32(m, 6));
    text += line;
  } else if (m.size() >= 4 && m[0] == 0xD0) {
    // size goes in as the room in file and comes back as the inflated length, so whole must be
    // worked out before the line is printed. A message of four bytes has no stream after its slot
    // and counts as zero bytes of settings.
    uLongf size = 8192;
    Bytes file(size);
    bool whole = m.size() == 4 || uncompress(file.data(), &size, m.data() + 4, m.size() - 4) == Z_OK;
    std::snprintf(line, sizeof line, " stored settings slot %u, %lu bytes%s", m[3], m.size() == 4 ? 0ul : size,
                  whole ? "" : " (not a zlib stream)");
    text += line;
  } else if (m.size() >= 268 && m[0] == 0xD9) {
    std::string video;
    // The name is read as two-byte units, low byte first, from byte 52 to a zero unit or byte 180.
    // A unit with a high byte set is shown as a question mark.
    for (size_t i = 52; i < 180 && (m[i] || m[i + 1]); i += 2) video += m[i + 1] ? '?' : static_cast<char>(m[i]);
    char survey[200];
    std::snprintf(survey, sizeof survey, " survey: instance %u, os %u.%u.%u, memory %u MB, desktop %ux%ux%u, video %s",
                  Get32(m, 2), Get32(m, 6), Get32(m, 10), Get32(m, 14), Get32(m, 32), Get32(m, 36), Get32(m, 40), Get32(m, 44), video.c_str());
    text += survey;
  }
  return text + "\n";
}

// A fixed text of the client's messages: up to its first zero, within n bytes from `at`.
std::string FixedText(const Bytes& m, size_t at, size_t n) {
  // The end of the message also ends the text, so a short message gives a shorter or empty text. A
  // field filled to its last byte needs no closing zero.
  std::string text;
  for (size_t i = at; i < at + n && i < m.size() && m[i] != 0; ++i) text.push_back(static_cast<char>(m[i]));
  return text;
}

// The character a creation request (0x00) describes: its name, sex, statistics, skills, colours and
// styles, as the appearance and profession screens chose them.
DemoCharacter MadeCharacter(const Bytes& m) {
  DemoCharacter c;
  c.made = true;
  c.title = "the Newcomer";
  c.name = FixedText(m, 10, 30);
  // The last field read below is the pants hue in bytes 102 and 103, hence 104. A shorter request
  // keeps its name, and the rest stays at DemoCharacter's defaults.
  if (m.size() < 104) return c;
  // Only the lowest bit tells the sex: 2 gives male, 3 gives female.
  c.female = (m[70] & 1) != 0;
  c.strength = m[71], c.dexterity = m[72], c.intelligence = m[73];
  // Three byte pairs, at 74 and 75, 76 and 77, 78 and 79, ending where the skin hue starts.
  for (size_t i = 0; i < 3; ++i) c.skills.push_back({m[74 + 2 * i], m[75 + 2 * i]});
  c.skinHue = Get16(m, 80), c.hairStyle = Get16(m, 82), c.hairHue = Get16(m, 84);
  c.beardStyle = Get16(m, 86), c.beardHue = Get16(m, 88);
  c.shirtHue = Get16(m, 100), c.pantsHue = Get16(m, 102);
  return c;
}

std::string Described(const DemoCharacter& c) {
  return c.name + (c.female ? ", female" : ", male") + ", strength " + std::to_string(c.strength) + ", dexterity " +
         std::to_string(c.dexterity) + ", intelligence " + std::to_string(c.intelligence) + ", skin hue " +
         std::to_string(c.skinHue) + ", hair " + std::to_string(c.hairStyle) + " hue " + std::to_string(c.hairHue) +
         ", facial hair " + std::to_string(c.beardStyle) + " hue " + std::to_string(c.beardHue) + ", shirt hue " +
         std::to_string(c.shirtHue) + ", pants hue " + std::to_string(c.pantsHue);
}

// The count told to the client, which can differ from the slots that follow: two names and a
// negative slotCount give a 2 ahead of five slots. A slotCount of 0 is a real count; only a
// negative one means the number of names.
uint8_t CountByte(const std::vector<std::string>& names, int slotCount) {
  return static_cast<uint8_t>(slotCount >= 0 ? slotCount : static_cast<int>(names.size()));
}

}  // namespace

// Each shard takes 40 bytes after the key and the two-byte count: id 2, name 32, load 1, time zone
// 1 and address 4.
Bytes ServerListMessage(uint8_t nextLoginKey, const std::vector<ListedShard>& shards) {
  Bytes p{nextLoginKey};
  Put16(p, static_cast<uint16_t>(shards.size()));
  for (const ListedShard& s : shards) {
    Put16(p, s.id);
    PutText(p, s.name, 32);
    p.push_back(s.percentFull);
    p.push_back(static_cast<uint8_t>(s.timeZone));
    Put32(p, s.address);
  }
  return VariableMessage(0xA8, p);
}

// A message of fixed size, 11 bytes, so it goes out without a length field, unlike the lists
// around it.
Bytes RelayMessage(uint32_t address, uint16_t port, uint32_t key) {
  Bytes m{0x8C};
  Put32(m, address);
  Put16(m, port);
  Put32(m, key);
  return m;
}

// The flags come last, behind parts whose size varies. Five slots and one start location make a
// payload of 1 + 300 + 1 + 63 + 4 = 369 bytes.
Bytes CharacterListMessage(const std::vector<std::string>& names, const std::vector<StartLocation>& locations,
                           uint32_t flags, int slotCount) {
  Bytes p{CountByte(names, slotCount)};
  PutSlots(p, names, Carried(names, slotCount));
  PutLocations(p, locations);
  Put32(p, flags);
  return VariableMessage(0xA9, p);
}

// Differs from the 0xA9 list in three ways: the login key follows the count, a table of servers
// (17 bytes each) stands between the slots and the locations, and no flags close it.
Bytes CharacterSlotsMessage(const std::vector<std::string>& names, uint8_t nextLoginKey,
                            const std::vector<std::pair<uint8_t, std::string>>& servers,
                            const std::vector<StartLocation>& locations, int slotCount) {
  Bytes p{CountByte(names, slotCount), nextLoginKey};
  PutSlots(p, names, Carried(names, slotCount));
  p.push_back(static_cast<uint8_t>(servers.size()));
  for (const auto& [id, name] : servers) {
    p.push_back(id);
    PutText(p, name, 16);
  }
  PutLocations(p, locations);
  return VariableMessage(0x81, p);
}

// Slots alone, without locations. An empty name in the middle is written as an empty slot, so the
// characters after it keep their positions.
Bytes CharacterListUpdateMessage(const std::vector<std::string>& names, int slotCount) {
  Bytes p{CountByte(names, slotCount)};
  PutSlots(p, names, Carried(names, slotCount));
  return VariableMessage(0x86, p);
}

// The game listener takes the port after the login one, so 5000 gives 5001; a port of 0 is handed
// on as 0 to both instead of turning into 1. The walk starts on the scene's player cell facing
// direction 2, which is east.
LoginFlowServer::LoginFlowServer(uint16_t loginPort)
    : walk{WorldScene::kX, WorldScene::kY, WorldScene::kZ, 2},
      m_login(loginPort),
      m_game(kGameServerAddress, loginPort != 0 ? static_cast<uint16_t>(loginPort + 1) : 0) {}

// The played character is kept outside this object, so a default one is put back for whatever runs
// next in the same program.
LoginFlowServer::~LoginFlowServer() { PlayCharacter(DemoCharacter{}); }

Bytes LoginFlowServer::playerUpdateMessage() const {
  return PlayerUpdateMessage(walk.x, walk.y, walk.z, walk.direction);
}

// A request in a new direction only turns the player; the step comes when the direction already
// matches. Facing 2, a first request for 3 turns, and a second one moves to x + 1, y + 1. The mask
// drops the bits above the direction.
void LoginFlowServer::answerWalkRequest(const Bytes& request) {
  ++walkRequests;
  const uint8_t direction = request[1] & 7, sequence = request[2];
  // The count was raised just above, so rejectWalkRequest counts from one. The rejection carries
  // the position the server holds, so acknowledgements still held for earlier steps are dropped
  // with it.
  if (walkRequests == rejectWalkRequest) {
    m_heldAcks.clear();
    m_game.send({0x21, sequence, static_cast<uint8_t>(walk.x >> 8), static_cast<uint8_t>(walk.x),
                 static_cast<uint8_t>(walk.y >> 8), static_cast<uint8_t>(walk.y), walk.direction,
                 static_cast<uint8_t>(walk.z)});
    log += "walk request rejected\n";
    return;
  }
  if (direction == walk.direction) {
    // Indexed by direction, clockwise from north: 0 is y - 1, 2 is x + 1, 4 is y + 1, 6 is x - 1.
    static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    walk.x += kDx[direction];
    walk.y += kDy[direction];
    // The height follows the land of the new cell, and nothing standing there blocks the step.
    walk.z = datagen::TerrainAreaLandZ(walk.x, walk.y);
  }
  walk.direction = direction;
  // A mere turn is acknowledged like a step.
  m_heldAcks.push_back({0x22, sequence, 1});
  // Once holdWalkAcks is switched off, the next accepted request also sends those still waiting,
  // oldest first.
  if (!holdWalkAcks) releaseWalkAcks();
}

// With reversed set the newest goes first, which lets a test deliver the sequence numbers out of
// order.
void LoginFlowServer::releaseWalkAcks(bool reversed) {
  if (reversed) std::reverse(m_heldAcks.begin(), m_heldAcks.end());
  for (const Bytes& ack : m_heldAcks) m_game.send(ack);
  m_heldAcks.clear();
}

// The text after the plus sign is UTF-16 with the low byte first, so the eight characters take 16
// bytes, each followed by a zero. Because of those zeros the result must be used by its size(),
// not as a C string.
std::string LoginFlowServer::storedMacros() {
  std::string text = "F5 0 0 0\n+";
  for (char c : std::string("Say kept")) {
    text.push_back(c);
    text.push_back('\0');
  }
  return text + "\n########\n";
}

// Returns true when the exchange reaches one of its endings: account refused, denied or given a
// notice, game login dropped, or the main loop ended. It returns false when a connection or an
// expected message does not come. An empty receive stands for a closed or idle client, and idleMs
// bounds each wait, not the whole session.
bool LoginFlowServer::serveOneClient(int acceptTimeoutMs, int idleMs) {
  if (!m_login.accept(LoopbackServer::Mode::Login, false, acceptTimeoutMs)) return false;
  Bytes login = m_login.receiveMessage(idleMs);
  if (!login.empty()) {
    received.push_back(login);
    log += DescribeReceived(login);
  }
  if (login.empty() || login[0] != 0x80) return false;
  // The whole 30-byte field is copied, padding included, so the comparisons below go through
  // c_str() to stop at the first zero.
  std::string account(reinterpret_cast<const char*>(login.data() + 1), 30);
  log += "account login: " + std::string(account.c_str()) + "\n";
  if (!refusedAccount.empty() && account.c_str() == refusedAccount) {
    m_login.send({0x82, kAccountRefusalReason});
    log += "account refused\n";
    return true;
  }
  if (!deniedAccount.empty() && account.c_str() == deniedAccount) {
    m_login.send({0x53, 0x01});
    log += "account denied\n";
    return true;
  }
  const std::string name = account.c_str();
  const std::string notice = kNoticeAccountPrefix;
  // Something must follow the prefix, as the rest of the name is the notice's code: a rest of 5
  // sends code 5, and one without leading digits sends 0.
  if (name.size() > notice.size() && name.compare(0, notice.size(), notice) == 0) {
    // The connection is kept: each further log-in on it gets the same notice, until it closes.
    const uint8_t code = static_cast<uint8_t>(std::atoi(name.c_str() + notice.size()));
    for (;;) {
      m_login.send({0x53, code});
      log += "error notice " + std::to_string(code) + " sent\n";
      Bytes again = m_login.receiveMessage(idleMs);
      if (again.empty() || again[0] != 0x80) return true;
      received.push_back(again);
      log += DescribeReceived(again) + "account login: " + name + "\n";
    }
  }
  // Noted here but acted on later: a dropped account is cut off after its game login, an
  // unanswered one gets no reply to its log-out.
  const bool dropped = !droppedAccount.empty() && name == droppedAccount;
  const bool unanswered = !unansweredAccount.empty() && name == unansweredAccount;
  // An unanswered account counts as keeping settings too, since the log-out branch for 0xD1 is
  // entered only then.
  const bool keepsSettings = storedSettings || unanswered;
  m_login.send(ServerListMessage(0x2A, {{1, "Loopback"}}));
  // The hardware survey (0xD9) may come before the choice of server.
  Bytes select = m_login.receiveMessage(idleMs);
  // Each survey is recorded and passed over. The first message of another kind ends the loop and
  // must be the choice of server (0xA0).
  while (!select.empty()) {
    received.push_back(select);
    log += DescribeReceived(select);
    if (select[0] != 0xD9) break;
    select = m_login.receiveMessage(idleMs);
  }
  if (select.empty() || select[0] != 0xA0) return false;
  m_login.send(RelayMessage(m_game.address(), m_game.port(), m_key));
  log += "relayed to the game server\n";

  // The client comes back as a new connection on the second listener; m_login is not used from
  // here on.
  if (!m_game.accept(LoopbackServer::Mode::Game, true, acceptTimeoutMs)) return false;
  Bytes gameLogin = m_game.receiveMessage(idleMs);
  if (!gameLogin.empty()) {
    received.push_back(gameLogin);
    log += DescribeReceived(gameLogin);
  }
  if (gameLogin.empty() || gameLogin[0] != 0x91) return false;
  if (dropped) {
    m_game.closeClient();
    log += "game login dropped\n";
    return true;
  }
  // Set before the first message on the game connection, so that these two also observe what the
  // entry scene and the other scenes send.
  m_game.setSentWatch([this](const Bytes& sent) {
    if (carriedItems != nullptr) carriedItems->observe(sent);
    if (towerDeed != nullptr) towerDeed->observe(sent);
  });
  // A fight left over from an earlier client does not carry over to this one.
  m_combatant = 0;
  // With worldExtras set its flags go out, less the property list bit when propertyLists is off.
  // Kept settings add 0x02, and with neither the flags are 0.
  m_game.send(CharacterListMessage(characters, {{0, "Haven", "The docks"}},
                                   (worldExtras != nullptr ? WorldExtras::kCharacterListFlags & ~(worldExtras->propertyLists ? 0u : WorldExtras::kPropertyListsFlag) : 0) |
                                       (keepsSettings ? 0x02u : 0u)));
  log += characters.empty() ? "empty character list sent\n" : "character list sent\n";
  using Clock = std::chrono::steady_clock;
  // Empty until a character enters, which keeps the mobile scene's clock from running during
  // character selection.
  std::optional<Clock::time_point> entered;
  auto lastHeard = Clock::now();
  auto msSince = [](Clock::time_point t) {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
  };
  if (keepsSettings) {
    const std::string text = storedMacros();
    // compressBound gives room for the worst case; compress then sets size to the real length, and
    // the resize cuts the rest away.
    uLongf size = compressBound(text.size());
    Bytes packed(size);
    compress(packed.data(), &size, reinterpret_cast<const Bytes::value_type*>(text.data()), text.size());
    packed.resize(size);
    // The braces make one byte of value 11, not eleven bytes. It is the slot, in the place where
    // DescribeReceived reads it from the client's own 0xD0.
    Bytes payload{11};
    payload.insert(payload.end(), packed.begin(), packed.end());
    m_game.send(VariableMessage(0xD0, payload));
    log += "stored macros.txt sent\n";
  }
  for (;;) {
    // After entry with a mobile scene, each receive waits only 50 ms so that due messages go out
    // on time. The client's silence is then measured from lastHeard: an idleMs of 2000 spans about
    // 40 empty waits before the loop ends.
    const bool timed = mobileScene != nullptr && entered.has_value();
    if (timed) {
      for (const Bytes& message : mobileScene->due(msSince(*entered), log)) m_game.send(message);
    }
    Bytes m = m_game.receiveMessage(timed ? 50 : idleMs);
    if (m.empty()) {
      // Closed or idle; with a timed scene only once the client has been quiet for idleMs.
      if (timed && !m_game.clientClosed(0) && msSince(lastHeard) < static_cast<uint32_t>(idleMs)) continue;
      if (!m_game.clientClosed(0)) log += "the client was quiet for " + std::to_string(msSince(lastHeard)) + " ms: served\n";
      return true;
    }
    lastHeard = Clock::now();
    received.push_back(m);
    // The hook runs before the message is answered, so what it changes on this server already
    // counts for this answer.
    if (heard) heard(m);
    log += DescribeReceived(m);
    if (m[0] == 0x5D || m[0] == 0x00) {
      // The character entering is the one chosen from the list (by its name) or the one just made.
      DemoCharacter played;
      // The name starts at byte 10 in a creation request and at byte 5 in a choice from the list.
      // An empty name in the latter leaves the default character.
      if (m[0] == 0x00) {
        played = MadeCharacter(m);
        log += "character made: " + Described(played) + "\n";
      } else if (const std::string name = FixedText(m, 5, 30); !name.empty()) {
        played.name = name;
      }
      // Set before the messages of the entry are built, as they can depend on who is played: the
      // profile's header, for one, reads the played character's title.
      PlayCharacter(played);
      // Both resets come before the entry scene goes out, because the sent watch shows these two
      // its messages; a later reset would lose what they had just observed.
      if (carriedItems != nullptr) carriedItems->reset();
      if (towerDeed != nullptr) towerDeed->reset();
      for (const Bytes& message : WorldEntryScene()) m_game.send(message);
      if (mahjongTable != nullptr) m_game.send(mahjongTable->itemMessage(WorldScene::kX - 1, WorldScene::kY + 1, WorldScene::kZ));
      // As most game servers do, the player's own update follows: it places the view on the player.
      if (playerUpdateAfterEntry) m_game.send(playerUpdateMessage());
      if (worldExtras != nullptr) {
        for (const Bytes& message : worldExtras->afterEntry()) m_game.send(message);
        log += "hut raised, property lists announced\n";
      }
      if (genericPanel != nullptr) {
        for (const Bytes& message : genericPanel->afterEntry()) m_game.send(message);
        log += "generic gump panel sent\n";
      }
      if (vendorTrade != nullptr) {
        for (const Bytes& message : vendorTrade->afterEntry()) m_game.send(message);
        log += "vendor and trading partner placed\n";
      }
      if (chatServer != nullptr && chatServer->gmCall) {
        for (const Bytes& message : chatServer->afterEntry()) m_game.send(message);
        log += "help queue count and call sent\n";
      }
      if (questChain != nullptr) {
        for (const Bytes& message : questChain->afterEntry()) m_game.send(message);
        log += "quest arrow pointed at the pool, board and map placed\n";
      }
      if (houseScene != nullptr) {
        for (const Bytes& message : houseScene->afterEntry(log)) m_game.send(message);
      }
      log += m[0] == 0x00 ? "character created, entered the world\n" : "entered the world\n";
      if (mobileScene != nullptr) {
        for (const Bytes& message : mobileScene->afterEntry(log)) m_game.send(message);
        // Taken after the entry messages are sent, so due() counts from the end of the entry.
        // Entering again restarts it.
        entered = Clock::now();
      }
      // These come after the vendor and mobile scenes have sent their entry messages, so the
      // things the lists belong to are already placed.
      if (worldExtras != nullptr) {
        for (const Bytes& message : worldExtras->placedRevisions()) m_game.send(message);
        log += "the property lists of the mobiles and the ware announced\n";
      }
      if (soundsAfterEntry) sendSounds();
      if (tour != nullptr) {
        for (const Bytes& message : tour->afterEntry(log)) m_game.send(message);
      }
      if (weatherAfterEntry) {
        m_game.send({0x65, 0, 40, 10});
        // Remembered so that the next walk request clears the weather, once.
        m_raining = true;
        log += "rain sent\n";
      }
    } else if (m[0] == 0x02 && m.size() >= 7) {
      // The step is settled first, so the tour is told where the player now stands. After a mere
      // turn or a rejection it gets the same cell again.
      answerWalkRequest(m);
      if (tour != nullptr) {
        for (const Bytes& message : tour->walked(walk.x, walk.y, walk.direction, log)) m_game.send(message);
        walk.z = datagen::TerrainAreaLandZ(walk.x, walk.y);  // the server's step may have moved the player
      }
      if (m_raining) {
        m_game.send({0x65, 255, 0, 0});
        m_raining = false;
        log += "weather cleared\n";
      }
    } else if (m[0] == 0x22) {
      // From the client 0x22 asks for its position; from the server the same id acknowledges a
      // step. Held acknowledgements belong to steps the update replaces, so they are dropped
      // before it is sent.
      ++resyncRequests;
      m_heldAcks.clear();
      m_game.send(playerUpdateMessage());
      log += "resynchronised\n";
    } else if (m[0] == 0x83 && m.size() >= 35) {
      // A deletion: the slot's character goes and the new list follows; a slot without one is
      // refused as not existing.
      const uint32_t slot = static_cast<uint32_t>(m[31]) << 24 | static_cast<uint32_t>(m[32]) << 16 |
                            static_cast<uint32_t>(m[33]) << 8 | m[34];
      // The name is blanked, not removed, so later characters keep their slot numbers: deleting
      // slot 0 of two leaves the other at 1. Deleting slot 0 again is then refused.
      if (slot < characters.size() && !characters[slot].empty()) {
        characters[slot].clear();
        m_game.send(CharacterListUpdateMessage(characters));
        log += "character " + std::to_string(slot) + " deleted\n";
      } else {
        m_game.send({0x85, 1});
        log += "deletion refused\n";
      }
    } else if (m[0] == 0xD1 && keepsSettings) {
      if (unanswered) {
        log += "log-out left unanswered\n";
      } else {
        m_game.send({0xD1, 0x01});
        log += "log-out answered\n";
      }
    } else if (m[0] == 0x73) {
      // The ping's number is sent back unchanged, or 0 when the message is its id alone.
      m_game.send({0x73, m.size() > 1 ? m[1] : uint8_t{0}});
    } else if (m[0] == 0x72 && m.size() >= 5) {
      m_game.send({0x72, m[1], m[2], m[3], m[4]});
      log += "war mode " + std::to_string(m[1]) + " granted (0x72)\n";
      // Leaving war mode ends the fight, but the zero combatant is sent only when one was set.
      if (m[1] == 0 && m_combatant != 0) {
        m_game.send({0xAA, 0, 0, 0, 0});
        m_combatant = 0;
        log += "combatant cleared (0xAA 0)\n";
      }
    } else if (m[0] == 0x05 && m.size() >= 5 && Get32(m, 1) != WorldScene::kPlayer) {
      // An attack on the player's own serial does not come here; it goes to the scenes below.
      m_combatant = Get32(m, 1);
      Bytes combatant{0xAA};
      Put32(combatant, m_combatant);
      m_game.send(combatant);
      log += "attack on " + Hex(m_combatant) + " answered: the combatant (0xAA)\n";
    } else {
      // Every scene that is set gets the message, even after another has answered, so the replies
      // go out in the order of these blocks. A scene with nothing to say returns an empty list. A
      // message taken by a branch above does not reach them, which matters when a scene is to
      // answer a new kind.
      if (carriedItems != nullptr) {
        for (const Bytes& reply : carriedItems->answer(m, log, walk.x, walk.y)) m_game.send(reply);
      }
      if (worldExtras != nullptr) {
        for (const Bytes& reply : worldExtras->answer(m, log)) m_game.send(reply);
      }
      if (towerDeed != nullptr) {
        for (const Bytes& reply : towerDeed->answer(m, log, walk.x, walk.y)) m_game.send(reply);
      }
      if (mahjongTable != nullptr) {
        for (const Bytes& reply : mahjongTable->answer(m, log)) m_game.send(reply);
      }
      if (genericPanel != nullptr) {
        for (const Bytes& reply : genericPanel->answer(m, log)) m_game.send(reply);
      }
      if (vendorTrade != nullptr) {
        for (const Bytes& reply : vendorTrade->answer(m, log)) m_game.send(reply);
      }
      if (helpAndProfiles != nullptr) {
        for (const Bytes& reply : helpAndProfiles->answer(m, log)) m_game.send(reply);
      }
      if (chatServer != nullptr) {
        for (const Bytes& reply : chatServer->answer(m, log)) m_game.send(reply);
      }
      if (skillsAndTips != nullptr) {
        for (const Bytes& reply : skillsAndTips->answer(m, log)) m_game.send(reply);
      }
      if (questChain != nullptr) {
        for (const Bytes& reply : questChain->answer(m, log)) m_game.send(reply);
      }
      if (tour != nullptr) {
        for (const Bytes& reply : tour->answer(m, log)) m_game.send(reply);
      }
      if (houseScene != nullptr) {
        // The house scene logs any 0xD7 of at least ten bytes whose length field fits, so a quest
        // log request answered by helpAndProfiles can show up here too, without a second reply.
        for (const Bytes& reply : houseScene->answer(m, log)) m_game.send(reply);
      }
    }
  }
}

// The two sounds differ in their first argument, 0 for the ambient one and 1 for the tone. Both
// are placed on the scene's starting cell and do not follow walk.
void LoginFlowServer::sendSounds() {
  const uint16_t town = datagen::kSampleTownMusic;
  m_game.send(MusicMessage(town, 0));
  log += "music " + std::to_string(town) + " sent\n";
  m_game.send(SoundMessage(0, datagen::kSampleAmbientSound, WorldScene::kX, WorldScene::kY, WorldScene::kZ));
  log += "ambient sound " + std::to_string(datagen::kSampleAmbientSound) + " sent\n";
  m_game.send(SoundMessage(1, datagen::kSampleTestToneSound, WorldScene::kX, WorldScene::kY, WorldScene::kZ));
  log += "test tone " + std::to_string(datagen::kSampleTestToneSound) + " sent at the player's cell\n";
}

}  // namespace testsupport
