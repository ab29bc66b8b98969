// The world a player has, whole, for the programs that measure what a server's message or a player's input
// costs there (the full world's fuzz targets, the benchmarks of held state, of messages and of inputs in the
// full world, and the sweep of every kind): the generated data set loaded as the client loads it, the player
// entered through the login confirmation and the login complete (his own window layout: the radar, the
// paperdoll, the status window and the journal open), and every kind of window open at once: his backpack
// and a chest open with their items (the chest as full as a shard fills it), a notice board of its posts,
// a vendor's shop of its wares with the bill, the house designer over the largest design one message
// carries, a book with its pages, a course map with its pins, the skills window, the party window, server
// windows (one with two text areas and entries, one sent compressed, a small panel, the rest small ones) and
// the menubar; a crowd of dressed mobiles in view saying lines over their heads (the journal full of them),
// a paperdoll open for one of them, and items on the ground among them. How large each part is built
// (Sizes): the benchmarks' world as large as a shard makes it, the fuzz targets' with every kind of window
// too but small enough that a build every 40 inputs stays cheap. Each message is handed to the game socket
// as the framer hands it on, and a game step of the main loop draws the frame after it through the real
// frame path.
//
// The world is made of pieces, each the messages a server sends to make it and what the player did to open
// a window of his own (the skills, the party). After each message or input what it added goes and each
// piece it changed is made again; when it changed what no piece makes (the player's place, facet or update
// range, his own windows), and every 40 inputs (the crowd's lines age away on the game's clock), the world
// is built again.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>
#include <zlib.h>
#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/file_manager.h"
#include "base/tick.h"
#include "base/validity.h"
#include "datagen/dataset.h"
#include "datagen/desktop_file.h"
#include "datagen/house_tables.h"
#include "datagen/multi_data.h"
#include "datagen/scene_graphics.h"
#include "datagen/terrain_area.h"
#include "game_socket_fixture.h"
#include "own_folder.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/palette.h"
#include "graphics/presentation.h"
#include "graphics/back_buffer.h"
#include "gump/effect_sequence.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "input_budget.h"
#include "l10n/language.h"
#include "messages/client_actions.h"
#include "graphics/dirty_rects.h"
#include "messages/message_handlers.h"
#include "messages/player_messages.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "settings/name_rules.h"
#include "settings/server_addresses.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "text/help.h"
#include "text/journal.h"
#include "text/speech_line.h"
#include "view/cursor.h"
#include "view/lights.h"
#include "windows/party_gump.h"
#include "windows/skill_gump.h"
#include "windows/skills.h"
#include "windows/menu_bar.h"
#include "windows/weather.h"
#include "windows/world_view_gump.h"
#include "world/anim_data.h"
#include "world/body_conversion.h"
#include "world/house/house_tables.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/player_state.h"
#include "world/spells.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "world_objects_fixture.h"

namespace fullworld {

using Bytes = std::vector<uint8_t>;
using G = datagen::SceneGraphics;

// Where the player stands (the data set's area), and the serials the seeds aim at.
constexpr int kX = datagen::area::kStartX, kY = datagen::area::kStartY, kZ = datagen::area::kStartZ;
constexpr uint32_t kPlayer = 1;
constexpr uint32_t kBackpack = 0x40000012;
constexpr uint32_t kChest = 0x40000020;
constexpr uint32_t kPouch = 0x40000021;          // in the chest: the first record of each fill goes there
constexpr uint32_t kBackpackItems = 0x40010000;  // 125 of them
constexpr uint32_t kBook = kBackpackItems + 3;   // a book of the backpack, open
constexpr uint32_t kChestItems = 0x40020000;     // 1,000 of them
constexpr uint32_t kChestFillItems = 0x40100000;  // each fill's 3,447 at fill x 0x10000
constexpr uint32_t kCrowd = 0x00000100;          // the first 200 mobiles
constexpr uint32_t kCrowdWorn = 0x40030000;      // two items each
constexpr uint32_t kMoreCrowd = 0x00001000;      // the others
constexpr uint32_t kMoreCrowdWorn = 0x40400000;  // two items each
constexpr uint32_t kGroundItems = 0x40500000;
constexpr uint32_t kBoard = 0x40000044;
constexpr uint32_t kPosts = 0x40040000;
constexpr uint32_t kVendor = 0x00000300;
constexpr uint32_t kStock = 0x40000300;  // layer 26
constexpr uint32_t kResale = 0x40000301;  // layer 27
constexpr uint32_t kWares = 0x40700000;
constexpr uint32_t kHouse = 0x40000007;
constexpr uint32_t kMap = 0x40000040;
constexpr int kBackpackCount = 125, kChestCount = 1000, kCrowdCount = 200;
constexpr int kBookPages = 20;
// The most records a 0x3C holds.
constexpr int kMostRecords = (0xFFFF - 5) / 19;  // 3,447
// The server windows: their serials and window ids (the fourth on at kSmallWindows + n).
constexpr uint32_t kWindowSerial = 0x40000030;
constexpr uint32_t kLargeWindow = 0x00010001, kCompressedWindow = 0x00010002, kPanelWindow = 0x00010003;
constexpr uint32_t kSmallWindows = 0x00030000;
// Inputs between two builds of the world.
constexpr int kInputsPerBuild = 40;

// How large each part of the world is built.
struct Sizes {
  int crowd = kCrowdCount;   // mobiles in view, two items worn each
  int speakEvery = 2;        // every n-th of them says a line
  int chestFills = 0;        // 0x3C of the most records more into the open chest
  int ground = 200;          // items on the ground in view
  int serverWindows = 8;
  int posts = 100;           // on the open notice board
  int wares = 100;           // in the open shop

  // The fuzz targets' world: every kind of window, its build (every 40 inputs) about a second of the
  // sanitizer build, its frame a few milliseconds of the release build.
  static Sizes Fuzz() { return {}; }
  // As large as a shard makes it: a chest of 32,000 items, 1,000 mobiles each saying a line, 10,000 items
  // on the ground, a board of 3,000 posts and a shop of the most wares one message sends.
  static Sizes Largest() { return {1000, 1, 9, 10000, 30, 3000, kMostRecords}; }
  // The benchmarks' test run (KZ_BENCH_QUICK), which only checks that each case runs, each case a fresh
  // process of the sanitizer build that builds the world: a thirtieth as large (one fill of the chest).
  static Sizes TestRun() { return Largest().divided(30); }
  // Each count but the windows' divided (at least the fuzz world's crowd, one of each).
  Sizes divided(int by) const {
    Sizes s = *this;
    s.crowd = std::max(kCrowdCount, crowd / by);
    s.chestFills = chestFills == 0 ? 0 : std::max(1, chestFills / by);
    s.ground = std::max(1, ground / by);
    s.posts = std::max(1, posts / by);
    s.wares = std::max(1, wares / by);
    return s;
  }
};

inline uint32_t g_now = 5000000;
inline uint64_t g_wallMs = 1700000000000ull;
inline uint32_t Now() { return g_now; }
inline uint64_t WallNow() { return g_wallMs; }

inline void Put8(Bytes& m, uint8_t v) { m.push_back(v); }
inline void Put16(Bytes& m, uint16_t v) {
  m.push_back(static_cast<uint8_t>(v >> 8));
  m.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& m, uint32_t v) {
  Put16(m, static_cast<uint16_t>(v >> 16));
  Put16(m, static_cast<uint16_t>(v));
}
inline void PutText(Bytes& m, const std::string& text, size_t field) {
  for (size_t i = 0; i < field; ++i) m.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
inline void PutWide(Bytes& m, const std::string& text) {
  for (char c : text) Put16(m, static_cast<uint8_t>(c));
}
// A length byte, then the text and its terminating zero.
inline void PutByteText(Bytes& m, const std::string& text) {
  Put8(m, static_cast<uint8_t>(text.size() + 1));
  PutText(m, text, text.size() + 1);
}

// A variable message: the id, room for the length, the fields; Finish writes the length.
inline Bytes Begin(uint8_t id) { return {id, 0, 0}; }
inline Bytes Finish(Bytes m) {
  m[1] = static_cast<uint8_t>(m.size() >> 8);
  m[2] = static_cast<uint8_t>(m.size());
  return m;
}

inline Bytes Compressed(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

inline Bytes LoginConfirm() {
  Bytes m{0x1B};
  Put32(m, kPlayer);
  Put32(m, 0);
  Put16(m, 0x190);
  Put16(m, kX);
  Put16(m, kY);
  Put16(m, static_cast<uint16_t>(kZ));
  Put8(m, 2);
  Put8(m, 0);
  Put32(m, 0xFFFFFFFF);
  Put16(m, 0);
  Put16(m, 0);
  Put16(m, 7168);
  Put16(m, 4096);
  m.resize(37, 0);
  return m;
}

inline Bytes Equip(uint32_t item, uint16_t graphic, uint8_t layer, uint32_t wearer, uint16_t hue) {
  Bytes m{0x2E};
  Put32(m, item);
  Put16(m, graphic);
  Put8(m, 0);
  Put8(m, layer);
  Put32(m, wearer);
  Put16(m, hue);
  return m;
}

inline Bytes WorldItem(uint32_t serial, uint16_t graphic, int x, int y, int z) {
  Bytes m = Begin(0x1A);
  Put32(m, serial);
  Put16(m, graphic);
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  Put8(m, static_cast<uint8_t>(z));
  return Finish(m);
}

// One record of a 0x3C.
inline void PutRecord(Bytes& m, uint32_t serial, uint16_t graphic, uint16_t amount, int x, int y, uint32_t container,
                      uint16_t hue = 0) {
  Put32(m, serial);
  Put16(m, graphic);
  Put8(m, 0);
  Put16(m, amount);
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  Put32(m, container);
  Put16(m, hue);
}

// 0x3C: `count` items of a few graphics spread over a container's item area.
inline Bytes Contents(uint32_t container, uint32_t first, int count) {
  static const uint16_t kGraphics[] = {G::kPile, G::kWeapon, G::kFoldedShirt, G::kSpellScroll, G::kMap, G::kLight};
  Bytes m = Begin(0x3C);
  Put16(m, static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint32_t serial = first + static_cast<uint32_t>(i);
    // The backpack carries a book the player reads, and the chest a pouch.
    const uint16_t graphic = serial == kBook ? G::kWritableBook : serial == kPouch ? G::kContainer : kGraphics[i % 6];
    PutRecord(m, serial, graphic, static_cast<uint16_t>(1 + i % 7), 45 + (i * 37) % 110, 66 + (i * 23) % 74, container,
              static_cast<uint16_t>(i % 5 == 0 ? 0x0035 + i % 40 : 0));
  }
  return Finish(m);
}

// The serial of record `i` of fill `k` of the chest.
inline uint32_t ChestFillItem(int k, int i) {
  return kChestFillItems + static_cast<uint32_t>(k) * 0x10000 + static_cast<uint32_t>(i);
}

// One of the messages that fill the chest, each of the most records: its first goes into the pouch (so that
// the chest keeps what it holds: a 0x3C empties the container of its first record), the others into the chest.
inline Bytes ChestFill(int k) {
  Bytes m = Begin(0x3C);
  Put16(m, kMostRecords);
  PutRecord(m, ChestFillItem(k, 0), G::kPile, 1, 50, 80, kPouch);
  for (int i = 1; i < kMostRecords; ++i)
    PutRecord(m, ChestFillItem(k, i), G::kPile, 1, 45 + (i * 37) % 110, 66 + (i * 23) % 74, kChest);
  return Finish(m);
}

inline Bytes OpenContainer(uint32_t container, uint16_t art) {
  Bytes m{0x24};
  Put32(m, container);
  Put16(m, art);
  return m;
}

// The serials of mobile `i` of the crowd and of the first of the two items it wears.
inline uint32_t CrowdSerial(int i) {
  return i < kCrowdCount ? kCrowd + static_cast<uint32_t>(i) : kMoreCrowd + static_cast<uint32_t>(i - kCrowdCount);
}
inline uint32_t CrowdWornSerial(int i) {
  return i < kCrowdCount ? kCrowdWorn + static_cast<uint32_t>(i) * 2
                         : kMoreCrowdWorn + static_cast<uint32_t>(i - kCrowdCount) * 2;
}

// 0x78: a mobile of the crowd with a shirt and a helm.
inline Bytes CrowdMobile(int i, int dx, int dy) {
  const uint32_t serial = CrowdSerial(i);
  Bytes m = Begin(0x78);
  Put32(m, serial);
  Put16(m, i % 2 ? 0x191 : 0x190);
  Put16(m, static_cast<uint16_t>(kX + dx));
  Put16(m, static_cast<uint16_t>(kY + dy));
  Put8(m, static_cast<uint8_t>(kZ));
  Put8(m, static_cast<uint8_t>(i % 8));
  Put16(m, static_cast<uint16_t>(0x83EA + i % 40));
  Put8(m, 0);
  Put8(m, static_cast<uint8_t>(1 + i % 7));
  const uint32_t worn = CrowdWornSerial(i);
  Put32(m, worn);
  Put16(m, G::kShirt | 0x8000);
  Put8(m, 5);
  Put16(m, static_cast<uint16_t>(0x0021 + i % 60));
  Put32(m, worn + 1);
  Put16(m, G::kHelm);
  Put8(m, 6);
  Put32(m, 0);
  return Finish(m);
}

// 0xAE: a line of speech over a mobile, which the journal keeps too.
inline Bytes Speech(uint32_t serial, const std::string& name, const std::string& text) {
  Bytes m = Begin(0xAE);
  Put32(m, serial);
  Put16(m, 0x190);
  Put8(m, 0);
  Put16(m, 0x0034);
  Put16(m, 3);
  PutText(m, "ENU", 4);
  PutText(m, name, 30);
  PutWide(m, text);
  Put16(m, 0);
  return Finish(m);
}

inline Bytes Paperdoll(uint32_t serial, const std::string& title) {
  Bytes m{0x88};
  Put32(m, serial);
  PutText(m, title, 60);
  Put8(m, 2);
  return m;
}

inline Bytes Status(uint32_t serial, const std::string& name) {
  Bytes m = Begin(0x11);
  Put32(m, serial);
  PutText(m, name, 30);
  Put16(m, 80);
  Put16(m, 100);
  Put8(m, 0);
  Put8(m, 1);
  Put8(m, 0);
  for (uint16_t v : {60, 55, 45, 90, 100, 70, 100}) Put16(m, v);
  Put32(m, 1234);
  Put16(m, 30);
  Put16(m, 150);
  return Finish(m);
}

// 0xB0: a server window.
inline Bytes ServerWindow(uint32_t id, int x, int y, const std::string& layout, const std::vector<std::string>& lines) {
  Bytes m = Begin(0xB0);
  Put32(m, kWindowSerial);
  Put32(m, id);
  Put32(m, static_cast<uint32_t>(x));
  Put32(m, static_cast<uint32_t>(y));
  Put16(m, static_cast<uint16_t>(layout.size() + 1));
  PutText(m, layout, layout.size() + 1);
  Put16(m, static_cast<uint16_t>(lines.size()));
  for (const std::string& line : lines) {
    Put16(m, static_cast<uint16_t>(line.size()));
    PutWide(m, line);
  }
  return Finish(m);
}

// 0xDD: the same window compressed.
inline Bytes CompressedWindow(uint32_t id, int x, int y, const std::string& layout, const std::vector<std::string>& lines) {
  Bytes m = Begin(0xDD);
  Put32(m, kWindowSerial);
  Put32(m, id);
  Put32(m, static_cast<uint32_t>(x));
  Put32(m, static_cast<uint32_t>(y));
  const Bytes raw(layout.begin(), layout.end());
  const Bytes packed = Compressed(raw);
  Put32(m, static_cast<uint32_t>(packed.size() + 4));
  Put32(m, static_cast<uint32_t>(raw.size()));
  m.insert(m.end(), packed.begin(), packed.end());
  Bytes text;
  for (const std::string& line : lines) {
    Put16(text, static_cast<uint16_t>(line.size()));
    PutWide(text, line);
  }
  const Bytes packedText = Compressed(text);
  Put32(m, static_cast<uint32_t>(lines.size()));
  Put32(m, static_cast<uint32_t>(packedText.size() + 4));
  Put32(m, static_cast<uint32_t>(text.size()));
  m.insert(m.end(), packedText.begin(), packedText.end());
  return Finish(m);
}

// A general information message (0xBF) as far as its sub-command; Finish it after its fields.
inline Bytes General(uint16_t sub) {
  Bytes m = Begin(0xBF);
  Put16(m, sub);
  return m;
}

// 0x3A: every skill, with its cap (kind 2, the player's own) or another's (kind 3).
inline Bytes SkillList(uint8_t kind) {
  Bytes m = Begin(0x3A);
  Put8(m, kind);
  for (int skill = 1; skill <= kSkillCount; ++skill) {
    Put16(m, static_cast<uint16_t>(skill));
    Put16(m, static_cast<uint16_t>(1000 - skill * 7));
    Put16(m, static_cast<uint16_t>(990 - skill * 7));
    Put8(m, static_cast<uint8_t>(skill % 3));
    Put16(m, 1000);
  }
  Put16(m, 0);
  return Finish(m);
}

// 0xD6: a property list of one line (cliloc 1042971, no argument) for an object, of revision `hash`.
inline Bytes OneLineProperties(uint32_t serial, uint32_t hash) {
  Bytes m = Begin(0xD6);
  Put16(m, 1);
  Put32(m, serial);
  Put16(m, 0);
  Put32(m, hash);
  Put32(m, 1042971);
  Put16(m, 0);
  Put32(m, 0);
  return Finish(m);
}

// 0xBF 0x06 1: a party of the player and nine of the crowd.
inline Bytes PartyMembers() {
  Bytes m = General(0x06);
  Put8(m, 1);
  Put8(m, 10);
  Put32(m, kPlayer);
  for (int i = 0; i < 9; ++i) Put32(m, CrowdSerial(i * 2));
  return Finish(m);
}

// The notice board's posts: every other one a reply to the thread before it.
inline uint32_t PostSerial(int i) { return kPosts + static_cast<uint32_t>(i); }
inline uint32_t PostParent(int i) { return i % 2 == 1 ? PostSerial(i - 1) : 0; }

// 0x71 1: a post's summary on the open board.
inline Bytes PostSummary(int i) {
  Bytes m = Begin(0x71);
  Put8(m, 1);
  Put32(m, kBoard);
  Put32(m, PostSerial(i));
  Put32(m, PostParent(i));
  PutByteText(m, "Poster " + std::to_string(i));
  PutByteText(m, "Subject of the post number " + std::to_string(i));
  PutByteText(m, "Day " + std::to_string(i % 30 + 1));
  return Finish(m);
}

// The board beside the player, its posts in it (0x3C) and its window opened (0x71 0) with each post's summary.
inline std::vector<Bytes> BoardWithPosts(int posts) {
  std::vector<Bytes> messages = {WorldItem(kBoard, G::kNoticeBoard, kX - 1, kY, kZ)};
  for (int first = 0; first < posts; first += kMostRecords) {
    const int count = std::min(kMostRecords, posts - first);
    Bytes m = Begin(0x3C);
    Put16(m, static_cast<uint16_t>(count));
    for (int i = first; i < first + count; ++i) PutRecord(m, PostSerial(i), G::kSpellScroll, 1, 10, 10, kBoard);
    messages.push_back(Finish(m));
  }
  Bytes open = Begin(0x71);
  Put8(open, 0);
  Put32(open, kBoard);
  PutText(open, "The town's board", 30);
  messages.push_back(Finish(open));
  for (int i = 0; i < posts; ++i) messages.push_back(PostSummary(i));
  return messages;
}

// The vendor beside the player with his stock (layer 26) and resale (layer 27) boxes; his wares in the stock
// (0x3C), their prices (0x74, as many as one holds) and his shop opened (0x24 art 48), with its bill.
inline uint32_t WareSerial(int i) { return kWares + static_cast<uint32_t>(i); }

inline Bytes Vendor() {
  Bytes m = Begin(0x78);
  Put32(m, kVendor);
  Put16(m, 0x190);
  Put16(m, static_cast<uint16_t>(kX + 1));
  Put16(m, static_cast<uint16_t>(kY - 2));
  Put8(m, static_cast<uint8_t>(kZ));
  Put8(m, 4);
  Put16(m, 0x83EA);
  Put8(m, 0);
  Put8(m, 7);
  Put32(m, kStock);
  Put16(m, G::kVendorStock);
  Put8(m, 26);
  Put32(m, kResale);
  Put16(m, G::kVendorStock);
  Put8(m, 27);
  Put32(m, 0);
  return Finish(m);
}

inline Bytes Wares(int wares) {
  static const uint16_t kGraphics[] = {G::kPile, G::kShirt, G::kHelm, G::kWeapon, G::kBook};
  Bytes m = Begin(0x3C);
  Put16(m, static_cast<uint16_t>(wares));
  for (int i = 0; i < wares; ++i) PutRecord(m, WareSerial(i), kGraphics[i % 5], static_cast<uint16_t>(1 + i % 50), i % 130, 60, kStock);
  return Finish(m);
}

inline Bytes WarePrices(int wares) {
  const int count = std::min(wares, 255);
  Bytes m = Begin(0x74);
  Put32(m, kStock);
  Put8(m, static_cast<uint8_t>(count));
  for (int i = 0; i < count; ++i) {
    Put32(m, static_cast<uint32_t>(5 + i % 200));
    PutByteText(m, i % 3 == 0 ? "1023834" : "a ware of the vendor's, number " + std::to_string(i));
  }
  return Finish(m);
}

inline std::vector<Bytes> ShopWithWares(int wares) { return {Vendor(), Wares(wares), WarePrices(wares), OpenContainer(kVendor, 48)}; }

// The house designer: a custom house beside the player, its designer opened by the server (0xBF 0x20 kind 4),
// then the largest design one message carries (64 planes of 1,023 pieces each, compression type 3) to it.
inline Bytes DesignerNotice(uint8_t kind, uint16_t graphic, uint8_t x, uint8_t y, uint8_t z) {
  Bytes m = General(0x20);
  Put32(m, kHouse);
  Put8(m, kind);
  Put16(m, graphic);
  Put16(m, x);
  Put16(m, y);
  Put8(m, z);
  return Finish(m);
}

inline Bytes LargestDesign(uint32_t revision = 1) {
  Bytes records;
  for (int i = 0; i < 1023; ++i)
    records.insert(records.end(), {uint8_t(datagen::HousePieces::kWall >> 8), uint8_t(datagen::HousePieces::kWall), 1, 1});
  const Bytes packed = Compressed(records);
  Bytes data = {64};
  for (int plane = 0; plane < 64; ++plane) {
    const size_t u = records.size(), c = packed.size();
    data.insert(data.end(), {0x11, uint8_t(u), uint8_t(c), uint8_t(((u >> 8) << 4) | (c >> 8))});
    data.insert(data.end(), packed.begin(), packed.end());
  }
  Bytes m = Begin(0xD8);
  Put8(m, 3);
  Put8(m, 0);
  Put32(m, kHouse);
  Put32(m, revision);
  Put16(m, 0xFFFF);
  Put16(m, static_cast<uint16_t>(data.size()));
  m.insert(m.end(), data.begin(), data.end());
  return Finish(m);
}

inline std::vector<Bytes> HouseInDesign() {
  return {WorldItem(kHouse, static_cast<uint16_t>(0x4000 | datagen::kHouseFoundationMulti), kX - 2, kY, kZ - 7),
          DesignerNotice(4, 0, 0, 0, 0), LargestDesign()};
}

// A course map beside the player (0x90) with its pins (0x56: the plotting mode, then three pins).
inline Bytes MapPin(uint8_t action, uint8_t index, uint16_t x, uint16_t y) {
  Bytes m{0x56};
  Put32(m, kMap);
  Put8(m, action);
  Put8(m, index);
  Put16(m, x);
  Put16(m, y);
  return m;
}

inline std::vector<Bytes> CourseMap() {
  Bytes open{0x90};
  Put32(open, kMap);
  for (uint16_t v : {5021, 1200, 1300, 1800, 1900, 300, 240}) Put16(open, v);
  return {WorldItem(kMap, G::kMap, kX + 2, kY - 1, kZ), open, MapPin(7, 1, 0, 0), MapPin(1, 0, 40, 60),
          MapPin(1, 0, 200, 80), MapPin(1, 0, 150, 200)};
}

// The backpack's book opened (0xD4) and its pages (0x66).
inline std::vector<Bytes> OpenBook() {
  Bytes header = Begin(0xD4);
  Put32(header, kBook);
  Put8(header, 1);
  Put8(header, 1);
  Put16(header, kBookPages);
  const std::string title = "A traveller's notes", author = "Player";
  Put16(header, static_cast<uint16_t>(title.size() + 1));
  PutText(header, title, title.size() + 1);
  Put16(header, static_cast<uint16_t>(author.size() + 1));
  PutText(header, author, author.size() + 1);
  Bytes pages = Begin(0x66);
  Put32(pages, kBook);
  Put16(pages, kBookPages);
  for (int page = 1; page <= kBookPages; ++page) {
    Put16(pages, static_cast<uint16_t>(page));
    Put16(pages, 8);
    for (int line = 0; line < 8; ++line) PutText(pages, "Line " + std::to_string(line) + " of page " + std::to_string(page), 24);
  }
  return {Finish(header), Finish(pages)};
}

// Where the crowd stands: the cells nearest the player that the 640 x 480 game area shows, the
// player's own left out.
inline std::vector<std::pair<int, int>> CrowdCells() {
  std::vector<std::pair<int, int>> cells;
  for (int ring = 1; static_cast<int>(cells.size()) < kCrowdCount && ring < 20; ++ring)
    for (int dy = -ring; dy <= ring; ++dy)
      for (int dx = -ring; dx <= ring; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != ring || static_cast<int>(cells.size()) >= kCrowdCount) continue;
        if (std::abs(dx - dy) > 13 || std::abs(dx + dy) > 9) continue;
        cells.push_back({dx, dy});
      }
  return cells;
}

// The cells in update range the first 200 of the crowd leave free, the player's own and the chest's left
// out: where the rest of the crowd and the items on the ground stand.
inline std::vector<std::pair<int, int>> FreeCells() {
  std::set<std::pair<int, int>> taken;
  for (const auto& c : CrowdCells()) taken.insert(c);
  std::vector<std::pair<int, int>> cells;
  for (int ring = 1; ring <= 12; ++ring)
    for (int dy = -ring; dy <= ring; ++dy)
      for (int dx = -ring; dx <= ring; ++dx)
        if (std::max(std::abs(dx), std::abs(dy)) == ring && taken.count({dx, dy}) == 0 && !(dx == 1 && dy == 1))
          cells.push_back({dx, dy});
  return cells;
}

// Where mobile `i` of the crowd stands.
inline std::pair<int, int> CrowdCell(int i) {
  static const std::vector<std::pair<int, int>> first = CrowdCells(), rest = FreeCells();
  return i < static_cast<int>(first.size()) ? first[static_cast<size_t>(i)]
                                            : rest[static_cast<size_t>(i - kCrowdCount) % rest.size()];
}

// Item `i` on the ground.
inline Bytes GroundItem(int i) {
  static const std::vector<std::pair<int, int>> cells = FreeCells();
  static const uint16_t kGraphics[] = {G::kPile, G::kWeapon, G::kFoldedShirt, G::kSpellScroll, G::kMap};
  const auto& c = cells[static_cast<size_t>(i * 7) % cells.size()];
  return WorldItem(kGroundItems + static_cast<uint32_t>(i), kGraphics[i % 5], kX + c.first, kY + c.second, kZ);
}

// A piece of the world: the messages a server sends to make it, what the player then does (a window of his
// own opened), the objects they make and, once made, where each stands (its parent, or its cell) and the
// windows they opened.
struct Piece {
  std::vector<Bytes> messages;
  std::vector<uint32_t> serials;
  struct Place {
    uint32_t parent;
    int x, y;
  };
  std::vector<Place> places = {};
  // Kept by live reference: a window closed and freed leaves its memory to whatever gump is made next
  // (a control of a window an input opened, a row typed into its list), which is not that window.
  std::vector<LiveRef<Gump>> windows = {};
  std::function<void()> player = {};
  // Its making closes other pieces' windows: made again, the whole world is built again.
  bool closesWindows = false;
};

inline std::vector<uint32_t> Run(uint32_t first, int count) {
  std::vector<uint32_t> serials;
  for (int i = 0; i < count; ++i) serials.push_back(first + static_cast<uint32_t>(i));
  return serials;
}

// The chest's window where the player keeps it (the seeds of the input target aim there), in front of the
// other windows: he used it last.
inline void RaiseChestWindow() {
  Item* chest = FindItemBySerial(kChest);
  Gump* window = chest != nullptr ? chest->containerGump : nullptr;
  if (window == nullptr) return;
  MoveGumpTo(window, 64, 64, 1, 0);
  window->bringToFront(0);
}

// The pieces of the world after the entry, in the order a server sends them.
inline std::vector<Piece> WorldPieces(const Sizes& sizes) {
  std::vector<Piece> all;
  // The designer first: its opening closes the windows of objects (containers, which forget what they held,
  // the paperdolls, the status window, books and shops), which the player opens again after it.
  Piece house{HouseInDesign(), {kHouse}};
  house.closesWindows = true;
  all.push_back(std::move(house));
  Piece player{{Equip(0x40000010, G::kShirt, 5, kPlayer, 0x0021), Equip(0x40000011, G::kHelm, 6, kPlayer, 0),
                Equip(kBackpack, G::kContainer, 0x15, kPlayer, 0), Status(kPlayer, "Player")},
               {0x40000010, 0x40000011, kBackpack}};
  // His status window, from his paperdoll's button.
  player.player = [] { OpenGumpByType(g_player, 8, nullptr, 0, true); };
  all.push_back(std::move(player));
  all.push_back({{Paperdoll(kPlayer, "Player, the fuzzer")}, {}});
  all.push_back({{Contents(kBackpack, kBackpackItems, kBackpackCount), OpenContainer(kBackpack, 0x3C)},
                 Run(kBackpackItems, kBackpackCount)});
  // The chest: its 1,000 items (the pouch among them), the fills, then its window (each fill would redraw it).
  Piece chest{{WorldItem(kChest, G::kChest, kX + 1, kY + 1, kZ), Contents(kChest, kChestItems, kChestCount)},
              Run(kChestItems, kChestCount)};
  Bytes pouch{0x25};
  PutRecord(pouch, kPouch, G::kContainer, 1, 50, 70, kChest);
  chest.messages.push_back(pouch);
  chest.serials.push_back(kPouch);
  for (int k = 0; k < sizes.chestFills; ++k) {
    chest.messages.push_back(ChestFill(k));
    for (int i = 0; i < kMostRecords; ++i) chest.serials.push_back(ChestFillItem(k, i));
  }
  chest.messages.push_back(OpenContainer(kChest, 0x3C));
  chest.serials.push_back(kChest);
  chest.player = RaiseChestWindow;
  all.push_back(std::move(chest));
  for (int i = 0; i < sizes.crowd; ++i) {
    const uint32_t serial = CrowdSerial(i), worn = CrowdWornSerial(i);
    const auto [dx, dy] = CrowdCell(i);
    Piece mobile{{CrowdMobile(i, dx, dy)}, {serial, worn, worn + 1}};
    // Every other one, or each, says a line (the journal holds the last 100).
    if (i % sizes.speakEvery == 0)
      mobile.messages.push_back(Speech(serial, "Crowd " + std::to_string(i),
                                       "Well met, traveller; fine weather on the road today " + std::to_string(i)));
    all.push_back(std::move(mobile));
  }
  all.push_back({{Paperdoll(kCrowd, "Crowd 0, a mobile in the crowd")}, {}});
  // The items on the ground, a hundred a piece.
  for (int first = 0; first < sizes.ground; first += 100) {
    Piece ground;
    for (int i = first; i < std::min(sizes.ground, first + 100); ++i) {
      ground.messages.push_back(GroundItem(i));
      ground.serials.push_back(kGroundItems + static_cast<uint32_t>(i));
    }
    all.push_back(std::move(ground));
  }
  Piece board{BoardWithPosts(sizes.posts), Run(kPosts, sizes.posts)};
  board.serials.push_back(kBoard);
  all.push_back(std::move(board));
  Piece shop{ShopWithWares(sizes.wares), Run(kWares, sizes.wares)};
  for (uint32_t serial : {kVendor, kStock, kResale}) shop.serials.push_back(serial);
  all.push_back(std::move(shop));
  all.push_back({CourseMap(), {kMap}});
  all.push_back({OpenBook(), {}});
  // The skills and the party: the server's lists, and the windows the player opens on them.
  Piece skills{{SkillList(2)}, {}};
  skills.player = [] { RaiseOrOpenSkillGump(); };
  all.push_back(std::move(skills));
  Piece party{{PartyMembers()}, {}};
  party.player = [] { OpenPartyGump(); };
  all.push_back(std::move(party));
  std::string large = "{resizepic 0 0 9200 450 400}{htmlgump 20 20 410 150 0 1 1}{htmlgump 20 180 410 100 1 1 0}";
  for (int i = 0; i < 4; ++i)
    large += "{textentry 20 " + std::to_string(290 + 25 * i) + " 300 20 0 " + std::to_string(10 + i) + " " + std::to_string(2 + i) + "}";
  large += "{button 360 360 4005 4007 1 0 1}{checkbox 330 290 210 211 1 7}";
  const std::vector<std::string> lines = {
      "<B>Notice</B> to all who pass: the <I>market</I> opens at dawn. " + std::string(300, 'x'),
      "A second area with a scroll bar and a longer text that wraps over many lines of the area. " + std::string(200, 'y'),
      "Name", "Town", "Guild", "Note", "Extra"};
  all.push_back({{ServerWindow(kLargeWindow, 570, 330, large, lines)}, {}});
  all.push_back({{CompressedWindow(kCompressedWindow, 420, 120,
                                   "{resizepic 0 0 9200 300 200}{text 20 20 0 0}{text 20 40 33 1}{button 200 150 4005 4007 1 0 2}",
                                   {"Compressed window", "Its second line"})},
                 {}});
  all.push_back({{ServerWindow(kPanelWindow, 500, 420, "{gumppic 0 0 100}{checkbox 10 10 210 211 0 1}{text 30 10 0 0}",
                               {"A panel"})},
                 {}});
  for (int i = 0; i + 3 < sizes.serverWindows; ++i)
    all.push_back({{ServerWindow(kSmallWindows + static_cast<uint32_t>(i), 20 + i * 15, 20 + i * 10,
                                 "{resizepic 0 0 9200 200 120}{text 20 20 0 0}{button 150 80 4005 4007 1 0 1}",
                                 {"Server window " + std::to_string(i)})},
                   {}});
  return all;
}

// A point where the player presses a top-level window he sees: its own face (not one of its parts) where it
// shows, nearest its middle; false when other windows cover all of it.
inline bool VisiblePoint(const Gump* window, int& x, int& y) {
  int left = 0, top = 0;
  GetGumpAbsolutePosition(window, left, top);
  const int midX = left + window->width / 2, midY = top + window->height / 2;
  long best = LONG_MAX;
  for (int py = std::max(top, 0); py < std::min(top + window->height, g_backBufferSize.height); py += 4)
    for (int px = std::max(left, 0); px < std::min(left + window->width, g_backBufferSize.width); px += 4) {
      const long distance = long(px - midX) * (px - midX) + long(py - midY) * (py - midY);
      if (distance >= best || GumpUnderPoint(px, py, nullptr, true) != window) continue;
      best = distance;
      x = px;
      y = py;
    }
  return best != LONG_MAX;
}

// The variable that names a data set already written, which a world copies instead of writing its own: a
// benchmark that starts a fresh process for each run writes it once (ShareDataSet) for all of them.
constexpr const char* kSharedDataSet = "KZ_FULL_WORLD_DATA";

inline void WriteOrCopyDataSet(const std::string& folder) {
  if (const char* shared = std::getenv(kSharedDataSet)) {
    std::error_code failed;
    std::filesystem::copy(shared, folder, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          failed);
    if (!failed) return;
  }
  if (!datagen::WriteDataSet(folder)) std::abort();
}

// Writes the data set once for the processes this one starts (they inherit the variable); the folder goes
// when this process ends.
inline void ShareDataSet() {
  if (std::getenv(kSharedDataSet) != nullptr) return;
  const std::string folder = fuzzfolder::MakeOwnFolder("kz-full-world-data");
  if (!datagen::WriteDataSet(folder)) std::abort();
  setenv(kSharedDataSet, folder.c_str(), 1);
}

class FullWorld {
 public:
  explicit FullWorld(Sizes sizes = Sizes::Fuzz()) : m_sizes(sizes) {}

  // The client started and the world built.
  void setUp() {
    start();
    build();
  }

  // The client started as far as the log-in, with its game connection.
  void start() {
    m_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-full-world");
    WriteOrCopyDataSet(m_folder);
    // The player's own layout: the radar, the paperdoll, the status window and the journal open.
    datagen::DesktopFileWriter layout(0);
    layout.radar(480, 0, 1).paperdoll(400, 60, 0).status(0, 330, 0).journal(200, 470, 0, 420, 260);
    if (!datagen::WriteFile(m_folder, "desktop.nwb", layout.bytes())) std::abort();
    g_getTickCount = Now;
    g_getWallClockMs = WallNow;
    // The client's start-up, as it runs before the main window.
    FileManager::setCommandLine(("-r " + m_folder).c_str());
    FileManager::init();
    CreateLiveObjectRegistry();
    BuildSpellTable();
    InitCursorState();
    InitPalette();
    ClearWorldGrid();
    InitWorldView();
    InitJournal();
    InitTerrain();
    LoadHues();
    InitFonts();
    BuildCacheFileName();
    OpenDataFiles();
    InitObjectManager();
    LoadBodyConversion();
    LoadEquipConv();
    InstallDefTableHooks();
    LoadDefTables();
    InitGumpSystem();
    InitClient();
    InitPathfinding();
    InitWeather();
    LoadAnimData();
    LoadLightShapes();
    LoadMobileTypeTable();
    LoadSupportInfo();
    InitHelp();
    CreateMultiPreview();
    LoadWordLists();
    LoadCursors();
    CreatePlayerMobile();
    LoadSkillNames();
    InitLanguage();
    // The frames go to a picture in memory, as a window's would go to the screen.
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    CreateWorldViewGump();
    CreateSpeechLine();
    m_socket = new CGameSock;
    fuzzsocket::MakeCurrent(m_socket);
    m_ids = fuzzsocket::HandledIds();
  }

  // The world as the server builds it, from nothing.
  void build() {
    tearDown();
    ResetClientStep();
    // A message may have moved the player to another facet: the world is on the first.
    if (g_currentFacet != 0) handle(Finish({0xBF, 0, 0, 0, 0x08, 0}));
    handle(LoginConfirm());
    handle({0xC8, static_cast<uint8_t>(kDefaultUpdateRange)});
    handle({0x55});
    m_pieces = WorldPieces(m_sizes);
    for (Piece& piece : m_pieces) make(piece);
    RaiseChestWindow();
    for (int i = 0; i < 3; ++i) step();
    m_serials.clear();
    for (Item* item = g_serverObjectList.head; item != nullptr; item = item->serverNext) m_serials.insert(item->serial);
    m_windows.clear();
    m_own.clear();
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
      m_windows.insert(g->liveId());
      if (g->isJournalGump() || g->isRadarGump() || g->isStatusGump() || g == g_menuBar || g == g_worldViewGump) m_own.push_back(g);
    }
    m_inputs = 0;
  }

  // Puts the world back as it was built: what a message added goes, a piece it changed is made
  // again; when it changed what no piece makes (the player's own windows), or when the crowd's lines
  // have aged, the world is built again.
  void restore() {
    // A request the message left pending ends with the input, as the player would end it.
    EndEffectSequences();
    if (g_targeting) SendTargetCancel();
    g_pendingPrompt = {};
    g_deathFade = 0;
    g_deathFadeStep = 0;
    if (++m_inputs >= kInputsPerBuild || g_player == nullptr || g_player->x != kX || g_player->y != kY ||
        g_currentFacet != 0 || g_player->updateRange != kDefaultUpdateRange) {
      return build();
    }
    std::vector<Item*> added;
    for (Item* item = g_serverObjectList.head; item != nullptr; item = item->serverNext)
      if (item != g_player && m_serials.count(item->serial) == 0) added.push_back(item);
    for (Item* item : added)
      if (KZ_IS_VALID(item)) item->release();
    std::vector<Gump*> opened;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
      if (m_windows.count(g->liveId()) == 0) opened.push_back(g);
    for (Gump* g : opened)
      if (KZ_IS_VALID(g)) DestroyGump(g);
    FreeDeadGumps();
    for (const Piece& piece : m_pieces)
      if (piece.closesWindows && !intact(piece)) return build();
    for (Piece& piece : m_pieces)
      if (!intact(piece)) remake(piece);
    if (!whole()) build();
  }

  // The message an input names, as the framer hands it on: its first byte the id (its own when it has a
  // handler, else one picked by its value), then its bytes after the id (a fixed message at its table's length,
  // zeros past the input; a variable one everything that follows, up to the 65,535 bytes a length can say,
  // its length in the client's order).
  Bytes messageOf(const uint8_t* data, size_t size) const {
    const uint8_t id = Pick(data[0]);
    Bytes message(1, id);
    const uint16_t fixed = FixedPacketLength(id);
    if (fixed != 0) {
      message.resize(fixed, 0);
      for (size_t k = 1; k < fixed && k < size; ++k) message[k] = data[k];
    } else {
      const size_t body = std::min<size_t>(size - 1, 0xFFFF - 3);
      message.resize(3 + body);
      std::copy(data + 1, data + 1 + body, message.begin() + 3);
      message[1] = static_cast<uint8_t>(message.size());  // the client's order, as the framer leaves it
      message[2] = static_cast<uint8_t>(message.size() >> 8);
    }
    // A facet outside 0..4 ends the program by design (a fatal report): keep 0xBF 0x08's in range.
    if (id == 0xBF && message.size() > 5 && message[3] == 0 && message[4] == 0x08) message[5] %= 5;
    return message;
  }

  // A message as the framer hands it on, handed to the game socket.
  void deliver(Bytes message) {
    fuzzsocket::InFolder inside(m_folder);
    m_socket->handleMessage(message.data());
  }

  // One message of the input, then the frame after it, each within the budget.
  void feed(const uint8_t* data, size_t size) {
    Bytes message = messageOf(data, size);
    const uint8_t id = message[0];
    char what[64];
    {
      std::snprintf(what, sizeof what, "server message 0x%02X", id);
      fuzzsocket::InFolder inside(m_folder);
      const fuzz::InputBudget budget(what);
      m_socket->handleMessage(message.data());
    }
    std::snprintf(what, sizeof what, "the frame after server message 0x%02X", id);
    const fuzz::InputBudget budget(what);
    step();
  }

  // A message in wire form (a variable one's length big-endian) handed to the game socket.
  void handle(Bytes m) {
    fuzzsocket::InFolder inside(m_folder);
    handleInFolder(std::move(m));
  }
  // A read of many messages, each handed on in turn: the folder is entered once for the read, so that
  // what a read is timed at is the client's work and not a change of folder for each of its messages.
  void handleRead(const std::vector<Bytes>& messages) {
    fuzzsocket::InFolder inside(m_folder);
    for (const Bytes& m : messages) handleInFolder(m);
  }

  // The world again after the player left it: the program's end reached (its last steps ran: the layout
  // saved, the world emptied, the windows closed) or a log-out to the main menu, which put a new game
  // connection in place of the old one. The layouts the leaving saved go, so that the player's own layout
  // opens again.
  void afterEnd() {
    g_suppressConnectionLost = false;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(m_folder) / "Desktop", ignored);
    if (g_gameSocket != m_socket) {
      // The connection the log-out made ready for the next log-in is the one the world comes through.
      if (g_gameSocket == nullptr) g_gameSocket = new CGameSock;
      m_socket = g_gameSocket;
      fuzzsocket::MakeCurrent(m_socket);
    }
    build();
  }

  // Whether the player left the world (a log-out) or its game connection was replaced.
  bool left() const { return !g_inWorld || g_gameSocket != m_socket; }

  const std::string& folder() const { return m_folder; }
  const Sizes& sizes() const { return m_sizes; }

  // One game step of the main loop, which draws the frame, and the windows closed in it freed.
  void step() {
    g_now += 100;
    g_wallMs += 100;
    ClientTick(0);
    FreeDeadGumps();
  }

 private:
  // A message in wire form handed to the game socket, the folder entered by the caller.
  void handleInFolder(Bytes m) {
    if (FixedPacketLength(m[0]) == 0 && m.size() >= 3) std::swap(m[1], m[2]);
    m_socket->handleMessage(m.data());
  }
  // The id an input's first byte names: its own when it has a handler, else one picked by its value.
  uint8_t Pick(uint8_t byte) const {
    for (uint8_t id : m_ids)
      if (id == byte) return id;
    return m_ids[byte % m_ids.size()];
  }

  // Sends a piece's messages and notes where its objects stand and the windows it opened.
  void make(Piece& piece) {
    std::set<uint64_t> before;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) before.insert(g->liveId());
    for (const Bytes& m : piece.messages) handle(m);
    if (piece.player) piece.player();
    piece.windows.clear();
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next)
      if (before.count(g->liveId()) == 0 && !g->isBarkGump()) piece.windows.push_back(g);
    piece.places.clear();
    for (uint32_t serial : piece.serials) piece.places.push_back(PlaceOf(serial));
  }

  // A piece a message changed, made again: its windows closed and its objects released first (the
  // windows would otherwise redraw for each item sent again).
  void remake(Piece& piece) {
    for (const LiveRef<Gump>& window : piece.windows)
      if (Gump* g = window.get(); g != nullptr && g != g_worldViewGump) DestroyGump(g);
    for (uint32_t serial : piece.serials)
      if (Item* item = FindItemBySerial(serial); item != nullptr && item != g_player && item->parent == nullptr)
        item->release();
    for (uint32_t serial : piece.serials)
      if (Item* item = FindItemBySerial(serial); item != nullptr && item != g_player) item->release();
    FreeDeadGumps();
    make(piece);
    // Its windows are the world's from now on (the text areas of a server's window come with it).
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) m_windows.insert(g->liveId());
  }

  static Piece::Place PlaceOf(uint32_t serial) {
    Item* item = FindItemBySerial(serial);
    if (item == nullptr) return {0xFFFFFFFF, -1, -1};
    return {item->parent != nullptr ? item->parent->serial : 0, item->x, item->y};
  }

  // Whether a piece's objects stand where they stood and its windows are open.
  static bool intact(const Piece& piece) {
    for (size_t i = 0; i < piece.serials.size(); ++i) {
      const Piece::Place now = PlaceOf(piece.serials[i]), then = piece.places[i];
      if (now.parent != then.parent || now.x != then.x || now.y != then.y) return false;
    }
    for (const LiveRef<Gump>& window : piece.windows)
      if (!Open(window)) return false;
    return true;
  }

  static bool Open(const LiveRef<Gump>& window) {
    Gump* const live = window.get();
    for (Gump* g = g_gumpListHead; live != nullptr && g != nullptr; g = g->next)
      if (g == live) return g->active && !g->minimized;
    return false;
  }

  // Whether every object the world was built with is there, with the player's own windows (his
  // layout's and the menubar), which no piece makes.
  bool whole() const {
    size_t found = 0;
    for (Item* item = g_serverObjectList.head; item != nullptr; item = item->serverNext) found += m_serials.count(item->serial);
    if (found != m_serials.size()) return false;
    for (const LiveRef<Gump>& window : m_own)
      if (!Open(window)) return false;
    return true;
  }

  void tearDown() {
    ResetWorldStateForLogout();
    CloseAllGumps();
    FreeDeadGumps();
    fuzzworld::Clear();
    g_editServerAddress = 0;
  }

  Sizes m_sizes;
  std::string m_folder;
  CGameSock* m_socket = nullptr;
  std::vector<uint8_t> m_ids;
  std::vector<Piece> m_pieces;
  std::unordered_set<uint32_t> m_serials;
  // The world's windows by their live ids: a window an input opened in a closed one's memory is not one.
  std::set<uint64_t> m_windows;
  std::vector<LiveRef<Gump>> m_own;  // the player's own windows
  int m_inputs = 0;
};

}  // namespace fullworld
