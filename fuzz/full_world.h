// The world a player has, for the programs that measure what a server's message costs there (the full world's
// fuzz target and its benchmark, bench/messages_in_a_full_world.cpp): the generated data set loaded as the
// client loads it, the player entered through the login confirmation and the login complete (his own window
// layout: the radar, the paperdoll, the status window and the journal open), his backpack and a chest open
// with their items, a crowd of 200 dressed mobiles in view, every other one saying a line over its head (the
// journal full of their lines), three server windows (one with two text areas and entries, one sent
// compressed, a small panel) and the menubar. Each message is handed to the game socket as the framer hands
// it on, and a game step of the main loop draws the frame after it through the real frame path.
//
// The world is made of pieces, each the messages a server sends to make it. After each message what it added
// goes and each piece it changed is made again; when it changed what no piece makes (the player's place,
// facet or update range, his own windows), and every 40 messages (the crowd's lines age away on the game's
// clock), the world is built again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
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
#include "datagen/scene_graphics.h"
#include "datagen/terrain_area.h"
#include "game_socket_fixture.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/palette.h"
#include "graphics/presentation.h"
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
constexpr uint32_t kBackpackItems = 0x40010000;  // 125 of them
constexpr uint32_t kChestItems = 0x40020000;     // 1,000 of them
constexpr uint32_t kCrowd = 0x00000100;          // 200 mobiles
constexpr uint32_t kCrowdWorn = 0x40030000;      // two items each
constexpr int kBackpackCount = 125, kChestCount = 1000, kCrowdCount = 200;
// The server windows: their serials and window ids.
constexpr uint32_t kWindowSerial = 0x40000030;
constexpr uint32_t kLargeWindow = 0x00010001, kCompressedWindow = 0x00010002, kPanelWindow = 0x00010003;
// Inputs between two builds of the world.
constexpr int kInputsPerBuild = 40;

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

// 0x3C: `count` items of a few graphics spread over a container's item area.
inline Bytes Contents(uint32_t container, uint32_t first, int count) {
  static const uint16_t kGraphics[] = {G::kPile, G::kWeapon, G::kFoldedShirt, G::kSpellScroll, G::kMap, G::kLight};
  Bytes m = Begin(0x3C);
  Put16(m, static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    Put32(m, first + static_cast<uint32_t>(i));
    Put16(m, kGraphics[i % 6]);
    Put8(m, 0);
    Put16(m, static_cast<uint16_t>(1 + i % 7));
    Put16(m, static_cast<uint16_t>(45 + (i * 37) % 110));
    Put16(m, static_cast<uint16_t>(66 + (i * 23) % 74));
    Put32(m, container);
    Put16(m, static_cast<uint16_t>(i % 5 == 0 ? 0x0035 + i % 40 : 0));
  }
  return Finish(m);
}

inline Bytes OpenContainer(uint32_t container, uint16_t art) {
  Bytes m{0x24};
  Put32(m, container);
  Put16(m, art);
  return m;
}

// 0x78: a mobile of the crowd with a shirt and a helm.
inline Bytes CrowdMobile(int i, int dx, int dy) {
  const uint32_t serial = kCrowd + static_cast<uint32_t>(i);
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
  const uint32_t worn = kCrowdWorn + static_cast<uint32_t>(i) * 2;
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

// A piece of the world: the messages a server sends to make it, the objects they make and, once
// made, where each stands (its parent, or its cell) and the windows they opened.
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
};

inline std::vector<uint32_t> Run(uint32_t first, int count) {
  std::vector<uint32_t> serials;
  for (int i = 0; i < count; ++i) serials.push_back(first + static_cast<uint32_t>(i));
  return serials;
}

// The pieces of the world after the entry, in the order a server sends them.
inline std::vector<Piece> WorldPieces() {
  std::vector<Piece> all;
  all.push_back({{Equip(0x40000010, G::kShirt, 5, kPlayer, 0x0021), Equip(0x40000011, G::kHelm, 6, kPlayer, 0),
                  Equip(kBackpack, G::kContainer, 0x15, kPlayer, 0), Status(kPlayer, "Player")},
                 {0x40000010, 0x40000011, kBackpack}});
  all.push_back({{Paperdoll(kPlayer, "Player, the fuzzer")}, {}});
  all.push_back({{Contents(kBackpack, kBackpackItems, kBackpackCount), OpenContainer(kBackpack, 0x3C)},
                 Run(kBackpackItems, kBackpackCount)});
  Piece chest{{WorldItem(kChest, G::kChest, kX + 1, kY + 1, kZ), Contents(kChest, kChestItems, kChestCount),
               OpenContainer(kChest, 0x3C)},
              Run(kChestItems, kChestCount)};
  chest.serials.push_back(kChest);
  all.push_back(std::move(chest));
  const std::vector<std::pair<int, int>> cells = CrowdCells();
  for (size_t i = 0; i < cells.size(); ++i) {
    const uint32_t serial = kCrowd + static_cast<uint32_t>(i);
    const uint32_t worn = kCrowdWorn + static_cast<uint32_t>(i) * 2;
    Piece mobile{{CrowdMobile(static_cast<int>(i), cells[i].first, cells[i].second)}, {serial, worn, worn + 1}};
    // Every other one says a line: 100 lines, as many as the journal keeps.
    if (i % 2 == 0)
      mobile.messages.push_back(Speech(serial, "Crowd " + std::to_string(i),
                                       "Well met, traveller; fine weather on the road today " + std::to_string(i)));
    all.push_back(std::move(mobile));
  }
  all.push_back({{Paperdoll(kCrowd, "Crowd 0, a mobile in the crowd")}, {}});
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
  return all;
}

class FullWorld {
 public:
  // The client started and the world built.
  void setUp() {
    start();
    build();
  }

  // The client started as far as the log-in, with its game connection.
  void start() {
    m_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-full-world");
    if (!datagen::WriteDataSet(m_folder)) std::abort();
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
    m_pieces = WorldPieces();
    for (Piece& piece : m_pieces) make(piece);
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
    for (Piece& piece : m_pieces)
      if (!intact(piece)) remake(piece);
    if (!whole()) build();
  }

  // One message of the input, then the frame after it, each within the budget.
  void feed(const uint8_t* data, size_t size) {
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
    if (FixedPacketLength(m[0]) == 0 && m.size() >= 3) std::swap(m[1], m[2]);
    fuzzsocket::InFolder inside(m_folder);
    m_socket->handleMessage(m.data());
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

  // One game step of the main loop, which draws the frame, and the windows closed in it freed.
  void step() {
    g_now += 100;
    g_wallMs += 100;
    ClientTick(0);
    FreeDeadGumps();
  }

 private:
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
