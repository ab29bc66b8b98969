// The open mahjong table: one gump layer pass over a 1024x768 screen with the board (the cloth, the
// seats' chips, scores and names), its 136 tiles spread and turned over the cloth, the dice and
// indicators, the controller's panel and the text pane with a page of journal lines; and one tick of
// a tile dragged over a full board, resolved onto the stack it lands on and pushed out of another
// seat's edge strip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "mahjong/board_geometry.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "net/connection.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "text/journal.h"
#include "settings/options.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/world_objects.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr uint32_t kTable = 0x40000010;
uint32_t s_now = 10000;

class OpenTable {
 public:
  OpenTable() {
    CreateLiveObjectRegistry();
    InitObjectManager();
    g_playerSerial = 1;
    CreatePlayerMobile();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      auto it = m_arts.find(entry);
      if (file != ArtFile::Gump || it == m_arts.end() || !it->second.bytes) return nullptr;
      length = static_cast<uint32_t>(it->second.bytes->size());
      extra = it->second.extra;
      return it->second.bytes->data();
    });
    g_gameWindowSize = {kScreenW, kScreenH};
    g_backBufferSize = {kScreenW, kScreenH};
    RecreateBackBuffer();
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    for (int font = 0; font < 3; ++font) {
      m_fonts[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_fonts[font].data(), m_fonts[font].size());
    }
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    InitGumpSystem();
    g_gumpLayerSuspended = false;
    g_getTickCount = [] { return s_now; };
    SetGameMessageSink([](std::span<const uint8_t>) {});
    for (int i = 0; i < 20; ++i)
      PostJournalTextUnicode(u"Someone says: a line of the journal, number " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), 0);
    OpenMahjongBoard(kTable);
    MahjongBoard& board = *GetMahjongBoard();
    const char* names[4] = {"West", "Me", "East", "North"};
    for (uint8_t seat = 0; seat < 4; ++seat) {
      MahjongSeat s;
      s.serial = seat == 1 ? 1 : 0x100u + seat;
      s.state = seat == 1 ? kSeatedController : kSeated;
      s.seat = seat;
      s.score = 1000u * seat;
      std::strncpy(s.name, names[seat], sizeof s.name - 1);
      board.replaceSeat(s);
    }
    board.setOptionBits(1);
    // The tiles in four rows of stacks two high, turned by their row, faces up in every other stack.
    for (int n = 0; n < 136; ++n) {
      const int row = n / 34, at = (n % 34) / 2, level = n % 2;
      const uint8_t orientation = static_cast<uint8_t>(row);
      const int16_t x = static_cast<int16_t>(row % 2 == 0 ? 160 + at * 20 : 120 + row * 100);
      const int16_t y = static_cast<int16_t>(row % 2 == 0 ? 150 + row * 150 : 160 + at * 20);
      board.updateTile(n, static_cast<uint8_t>(n % 42), x, y, static_cast<uint16_t>(level), orientation,
                       at % 2 == 0 ? MahjongTileFaceUp : 0);
    }
    board.sortTiles();
    UpdateMahjongStatus();
    s_now += 5000;  // every glide over
    RedrawGumpLayer(Rect{0, 0, kScreenW, kScreenH}, true);
  }
  ~OpenTable() {
    CloseMahjongBoard();
    DestroyAllGumps();
    FreeDeadGumps();
    FreeJournal();
    SetGameMessageSink(nullptr);
    ShutdownGumpSystem();
    SetPresenter(nullptr);
    FreeUnicodeFonts();
    SetArtRecordSource(nullptr);
    InitTickSource();
    DestroyPlayerMobile();
  }

 private:
  std::map<uint32_t, datagen::IndexedRecord> m_arts = datagen::SampleGumpArt();
  std::vector<uint8_t> m_fonts[3];
};

void BM_OpenBoardFrame(benchmark::State& state) {
  OpenTable table;
  const Rect screen{0, 0, kScreenW, kScreenH};
  for (auto _ : state) {
    UpdateMahjongStatus();  // the picture redrawn as a board-state message does
    RedrawGumpLayer(screen, true);
  }
}
BENCHMARK(BM_OpenBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_TileDragTick(benchmark::State& state) {
  OpenTable table;
  // A free tile dragged over the stacks toward the left seat's edge strip: each tick resolves the
  // gump's place onto the stack it lands on and out of the strip.
  int step = 0;
  for (auto _ : state) {
    BoardPoint p{static_cast<int16_t>(8 + step % 40), static_cast<int16_t>(150 + (step * 7) % 300), 0};
    benchmark::DoNotOptimize(ResolveTileDrop(kOwnArea, 1, p, 135));
    benchmark::DoNotOptimize(p);
    ++step;
  }
}
BENCHMARK(BM_TileDragTick);

}  // namespace
