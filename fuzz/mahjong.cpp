// The open mahjong table under arbitrary server state and player gestures: each input is a run of
// operations (a selector byte, then its fields from the input, zeros past its end). The server's
// 0xDA messages of every subcommand, whole or cut short, some for another table, go in through the
// game socket's message handling; gestures run at points from the input on
// the pieces' gumps (drags, turns, flips, the indicators, the panel's seat picks, score drops, the
// pane's track). Traps: a tile outside the board after a drop was resolved, and a tile move sent
// whose fields, turned back into the player's view, differ from the model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/thumb_gump.h"
#include "mahjong/board_geometry.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "net/connection.h"
#include "net/message_codec.h"
#include "net/sockets.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/journal.h"
#include "view/cursor.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kTable = 0x40000010;
uint32_t s_now = 10000;
std::vector<std::vector<uint8_t>> s_sent;
std::map<uint32_t, datagen::IndexedRecord>* s_arts = nullptr;
std::vector<uint8_t> s_fonts[3];
CGameSock* s_socket = nullptr;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  uint8_t u8() { return m_at < m_size ? m_data[m_at++] : 0; }
  int16_t i16() { return static_cast<int16_t>(u8() << 8 | u8()); }
  // A point near the board (a little outside it too).
  int coord() { return static_cast<int>(u8()) * 3 - 40; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

void Setup() {
  CreateLiveObjectRegistry();
  InitObjectManager();
  g_playerSerial = 1;
  CreatePlayerMobile();
  s_arts = new std::map<uint32_t, datagen::IndexedRecord>(datagen::SampleGumpArt());
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    auto it = s_arts->find(entry);
    if (file != ArtFile::Gump || it == s_arts->end() || !it->second.bytes) return nullptr;
    length = static_cast<uint32_t>(it->second.bytes->size());
    extra = it->second.extra;
    return it->second.bytes->data();
  });
  g_gameWindowSize = {1024, 768};
  g_backBufferSize = {1024, 768};
  RecreateBackBuffer();
  SetPresenter(std::make_unique<platform::CapturePresenter>());
  for (int font = 0; font < 3; ++font) {
    s_fonts[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
    UseUnicodeFontBytes(font, s_fonts[font].data(), s_fonts[font].size());
  }
  g_optDisableMenubar = 1;
  g_optUseToolTips = 0;
  InitGumpSystem();
  g_gumpLayerSuspended = false;
  g_getTickCount = [] { return s_now; };
  SetGameMessageSink([](std::span<const uint8_t> m) { s_sent.emplace_back(m.begin(), m.end()); });
  s_socket = new CGameSock;
  AddConnectionRecord(s_socket, "Shard");
  g_gameSocket = s_socket;
}

// Every input starts from the same journal.
void FillJournal() {
  FreeJournal();
  for (int i = 0; i < 30; ++i) {
    if (i % 3 != 0)
      PostJournalTextUnicode(u"a line of the journal to wrap and scroll", 0);
    else
      PostJournalText("a line of the journal to wrap and scroll", 0);
  }
}

// A server 0xDA from the input: a subcommand (mostly one the client reads), a body of records or
// bytes from the input, cut short at times, and now and then another table's serial. It goes in as
// the framer hands a message on: the length in bytes 1-2 in the client's order.
void ReceiveTableMessage(Input& in) {
  static constexpr uint16_t kSubs[8] = {1, 2, 3, 4, 5, 25, 26, 7};
  const uint8_t selector = in.u8();
  const uint16_t sub = kSubs[selector % 8];
  const uint32_t serial = (selector & 0x80) != 0 ? kTable + 1 : kTable;
  std::vector<uint8_t> m = {0xDA, 0, 0, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
                            static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial),
                            static_cast<uint8_t>(sub >> 8), static_cast<uint8_t>(sub)};
  size_t body = 0;
  switch (sub) {
    case 2: case 4: {  // a count of records
      const uint8_t count = in.u8() % 6;
      m.push_back(0);
      m.push_back(count);
      body = count * (sub == 2 ? 45u : 9u);
      break;
    }
    case 1: body = 45; break;
    case 3: body = 9; break;
    case 5: body = 16; break;
    default: body = in.u8() % 8; break;
  }
  for (size_t i = 0; i < body; ++i) {
    uint8_t b = in.u8();
    // The player's own serial in a seat record now and then.
    if ((sub == 1 || sub == 2) && (m.size() - (sub == 2 ? 11 : 9)) % 45 == 3 && (b & 3) == 0) b = 1;
    m.push_back(b);
  }
  const uint8_t cut = in.u8();
  if ((cut & 0xC0) == 0xC0 && m.size() > 3) m.resize(3 + cut % (m.size() - 3));
  WriteLE16(&m[1], static_cast<uint16_t>(m.size()));
  s_socket->handleMessage(m.data());
}

MahjongTileGump* TileGump(int number) {
  MahjongBoard* board = GetMahjongBoard();
  MahjongTile* tile = board != nullptr ? board->findTile(number) : nullptr;
  return tile != nullptr ? static_cast<MahjongTileGump*>(tile->gump) : nullptr;
}

bool Live(const Gump* gump) { return gump != nullptr && IsValidObject(gump, __FILE__, __LINE__); }

void PointerAtBoard(int bx, int by) {
  if (g_mahjongBoardGump != nullptr) UpdateCursorPosition(g_mahjongBoardGump->x + bx, g_mahjongBoardGump->y + by);
}

// Every tile lies on the board, and every tile move sent names, in the server's frame, the state the
// model now holds in the player's view.
bool IsTileMove(const std::vector<uint8_t>& m) { return m.size() == 24 && m[0] == 0xDA && m[7] == 0 && m[8] == 23; }

// The last move sent for each tile is the state the model holds.
void CheckTileRequests() {
  MahjongBoard* board = GetMahjongBoard();
  std::vector<bool> checked(256, false);
  for (auto it = s_sent.rbegin(); it != s_sent.rend(); ++it) {
    const std::vector<uint8_t>& m = *it;
    if (board == nullptr || !IsTileMove(m) || checked[m[9]]) continue;
    checked[m[9]] = true;
    const MahjongTile* tile = board->findTile(m[9]);
    if (tile == nullptr) std::abort();
    int16_t x = static_cast<int16_t>(m[19] << 8 | m[20]), y = static_cast<int16_t>(m[21] << 8 | m[22]);
    uint8_t orientation = m[11];
    board->toViewCoords(&x, &y, orientation, kTileWidth, kTileHeight);
    if (x != tile->x || y != tile->y || m[23] != (tile->level & 0xFF) || orientation != tile->orientation ||
        (m[13] != 0) != tile->faceUp())
      std::abort();
  }
  s_sent.clear();
}

// A tile the player dropped and the client sent lies inside the board.
void CheckDroppedTile(int number) {
  MahjongBoard* board = GetMahjongBoard();
  const MahjongTile* tile = board != nullptr ? board->findTile(number) : nullptr;
  bool moved = false;
  for (const auto& m : s_sent) moved = moved || (IsTileMove(m) && m[9] == number);
  if (tile == nullptr || !moved) return;
  const PieceSize e = TileExtent(tile->orientation);
  if (tile->x < 0 || tile->y < 0 || tile->x + e.w > kBoardSize || tile->y + e.h > kBoardSize) std::abort();
}

void Run(Input& in) {
  MahjongBoard* board = GetMahjongBoard();
  if (board == nullptr) return;
  const uint8_t op = in.u8() % 20;
  switch (op) {
    case 0: case 1: case 2: case 3: case 5: ReceiveTableMessage(in); break;
    case 4: board->sortTiles(); break;
    case 6: {  // a tile dragged and dropped
      const int number = in.u8() % 136;
      MahjongTileGump* g = TileGump(number);
      if (g == nullptr) break;
      const int px = in.u8() % 20, py = in.u8() % 30, dx = in.coord(), dy = in.coord();
      g->onMouseDown(px, py);
      if (Live(g)) g->onMouseDrag(px + dx, py + dy);
      if (Live(g)) g->onMouseUp(px + dx, py + dy);
      CheckDroppedTile(number);
      break;
    }
    case 7: {  // turned, or flipped by a double click
      MahjongTileGump* g = TileGump(in.u8() % 136);
      if (g == nullptr) break;
      if (in.u8() & 1) {
        g->onRightMouseUp(1, 1);
      } else {
        g->onMouseDown(1, 1);
        if (Live(g)) g->onMouseUp(1, 1);
        if (Live(g)) g->onMouseDown(1, 1);
        if (Live(g)) g->onMouseUp(1, 1);
      }
      break;
    }
    case 8: {  // the indicators and the dice
      Gump* pieces[3] = {g_mahjongBoardGump->dealerGump, g_mahjongBoardGump->wallBreakGump, g_mahjongBoardGump->dice};
      Gump* g = pieces[in.u8() % 3];
      if (!Live(g)) break;
      const int dx = in.coord(), dy = in.coord();
      switch (in.u8() % 3) {
        case 0:
          g->onMouseDown(2, 2);
          if (Live(g)) g->onMouseDrag(2 + dx, 2 + dy);
          if (Live(g)) g->onMouseUp(2 + dx, 2 + dy);
          break;
        case 1: g->onRightMouseUp(2, 2); break;
        default: static_cast<IconGump*>(g)->activate(2, 2); break;
      }
      break;
    }
    case 9: {  // a panel button, then a pick on the board
      MahjongControlPanelGump* panel = g_mahjongBoardGump->panel;
      if (!Live(panel)) break;
      Gump* button = panel->buttons[in.u8() % 4];
      button->onMouseDown(2, 2);
      if (Live(button)) button->onMouseUp(2, 2);
      const int bx = in.coord(), by = in.coord();
      PointerAtBoard(bx, by);
      if (g_mahjongBoardGump != nullptr) {
        g_mahjongBoardGump->onMouseDown(bx, by);
        if (g_mahjongBoardGump != nullptr) g_mahjongBoardGump->onMouseUp(bx, by);
      }
      break;
    }
    case 10: {  // an option toggle
      MahjongControlPanelGump* panel = g_mahjongBoardGump->panel;
      if (!Live(panel)) break;
      Gump* toggle = (in.u8() & 1) ? static_cast<Gump*>(panel->showScores) : panel->secondOption;
      toggle->onMouseDown(1, 1);
      if (Live(toggle)) toggle->onMouseUp(1, 1);
      break;
    }
    case 11: {  // points dragged from the own chips and dropped on a seat
      const uint8_t amount = in.u8();
      g_mahjongBoardGump->beginScoreDrag(amount);
      const int bx = in.coord(), by = in.coord();
      for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
        if (std::strcmp(g->typeName(), "mahjong score drag gump") != 0) continue;
        int sx = 0, sy = 0;
        GetGumpAbsolutePosition(g_mahjongBoardGump, sx, sy);
        g->onMouseUp(sx + bx - g->x, sy + by - g->y);
        break;
      }
      break;
    }
    case 12: {  // the board itself: a drag, a right click asking to leave
      const int bx = in.coord(), by = in.coord(), dx = in.coord(), dy = in.coord();
      PointerAtBoard(bx, by);
      g_mahjongBoardGump->onMouseDown(bx, by);
      if (g_mahjongBoardGump != nullptr) g_mahjongBoardGump->onMouseDrag(bx + dx, by + dy);
      if (g_mahjongBoardGump != nullptr) g_mahjongBoardGump->onMouseUp(bx + dx, by + dy);
      if (g_mahjongBoardGump != nullptr && (in.u8() & 1)) g_mahjongBoardGump->onRightMouseUp(bx, by);
      break;
    }
    case 13: {  // the pane's track and thumb
      MahjongTextGump* pane = g_mahjongBoardGump->textPane;
      if (!Live(pane)) break;
      const int x = in.u8() + 200, y = in.u8() * 2 - 100;
      pane->pageClick(x, y);
      pane->onThumbMove(in.u8() * 2 - 50, pane->thumb->trackLength(), pane->thumb);
      if (in.u8() & 1) PostJournalTextUnicode(u"one more line", 0);
      break;
    }
    case 14: CloseMahjongBoard(); break;                  // the server closes
    case 15: g_mahjongBoardGump->destroy(); break;        // the player leaves
    case 16: CheckTileRequests(); break;
    default: {  // a frame
      s_now += in.u8() * 8u;
      RedrawGumpLayer(Rect{0, 0, 1024, 768}, true);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  s_sent.clear();
  FillJournal();
  OpenMahjongBoard(kTable);
  Input in(data, size);
  int steps = 0;
  while (in.more() && steps++ < 64) {
    if (GetMahjongBoard() == nullptr) {
      FreeDeadGumps();
      OpenMahjongBoard(kTable);
      s_sent.clear();
    }
    DeadGumpScope scope;
    Run(in);
    CheckTileRequests();
  }
  CloseMahjongBoard();
  DestroyAllGumps();
  FreeDeadGumps();
  g_targeting = false;
  g_targetCallback = nullptr;
  g_targetType = 0;
  return 0;
}
