// Windows over boxes that hold many items, as a shard that fills them item by item meets them: a
// vendor's stock restocked with its shop open (a 0x3C whose first record fills another box, so that
// the shop stays open, and a 0x25 into a full stock), the boxes that keep their items sorted (the
// vendor's stock by x, the game board by y, a book by spell number) filled by one 0x3C, the pointer
// resting on and pressing in a chest's window of 3,447 and 31,023 items (16x16, 44x44 and 60x60
// pictures with holes), the game board's window with many pieces (34,460: the pointer resting on one,
// pressing it, moving it 8 pixels, which lifts it, and dropping it on the board; 3,447 more sent in
// no order of their rows), and the sweep's suspects: the vendor's stock or the vendor deleted under an
// open shop, prices for a full stock, a spellbook's window filled by 0x3C, a corpse filled. The first
// arrival in a fresh process (fresh_process.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_client.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/art.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "fresh_process.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "message_bytes.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "view/cursor.h"
#include "windows/shop_gump.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

using benchbytes::Message;
using benchbytes::Put16;
using benchbytes::Put32;
using G = datagen::SceneGraphics;

constexpr int kX = 1000, kY = 1000;
constexpr uint32_t kVendor = 0x00000300;
constexpr uint32_t kStock = 0x40000300;
constexpr uint32_t kResale = 0x40000301;
constexpr uint32_t kChest = 0x40000001;
constexpr int kMostItems = (0xFFFF - 5) / 19;

void Handle(const Message& m) { FindMessageHandler(m[0])(m.data()); }

std::vector<uint8_t> Holes(int side, uint16_t colour) {
  datagen::AsciiArt art;
  art.legend = {{'#', colour}};
  for (int y = 0; y < side; ++y) {
    std::string row(size_t(side), '.');
    for (int x = 0; x < side; ++x) if ((x / 3) % 2 == 0) row[size_t(x)] = '#';
    art.rows.push_back(row);
  }
  return datagen::EncodeRleArt(art);
}

std::vector<uint8_t> Square(int side, uint16_t colour) {
  datagen::AsciiArt art;
  art.legend = {{'#', colour}};
  for (int y = 0; y < side; ++y) art.rows.push_back(std::string(size_t(side), '#'));
  return datagen::EncodeRleArt(art);
}

void PutRecord(Message& m, uint32_t serial, uint32_t container, int x, int y, uint16_t amount) {
  Put32(m, serial);
  Put16(m, G::kPile);
  m.push_back(0);
  Put16(m, amount);
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  Put32(m, container);
  Put16(m, 0);
}

class VendorWorld {
 public:
  VendorWorld() {
    benchclient::StartOnTileData("vendor");
    InitObjectManager();
    InitGumpSystem();
    for (int f = 0; f < 3; ++f) {
      m_fonts[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
      UseUnicodeFontBytes(f, m_fonts[f].data(), m_fonts[f].size());
    }
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file == ArtFile::Gump && entry == 13700 - 11369) {
        length = uint32_t(m_piece.size());
        extra = datagen::GumpSizeExtra(20, 20);
        return m_piece.data();
      }
      if (file == ArtFile::Gump) {
        const auto found = m_arts.find(entry);
        if (found == m_arts.end() || !found->second.bytes) return nullptr;
        length = static_cast<uint32_t>(found->second.bytes->size());
        extra = found->second.extra;
        return found->second.bytes->data();
      }
      if (entry < kStaticArtBase) return nullptr;
      length = uint32_t(m_item.size());
      extra = 0;
      return m_item.data();
    });
    datagen::AsciiArt board;
    board.legend = {{'#', 0x2108}};
    board.rows.assign(230, std::string(282, '#'));
    m_arts[2330] = datagen::GumpArtRecord(board);
    GetArtCache().clear();
    SetGameMessageSink([](std::span<const uint8_t>) {});
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_terrain.x = kX;
    g_terrain.y = kY;
    g_terrain.z = 0;
    g_player->enterWorld(kX, kY, 0);
    CreateOrUpdateObject(kChest, G::kChest, 0, 1, kX + 1, kY + 1, 0, 0, 0, 0);
    Message vendor = {0x78, 0, 0};
    Put32(vendor, kVendor);
    Put16(vendor, 0x190);
    Put16(vendor, kX + 1);
    Put16(vendor, kY);
    vendor.insert(vendor.end(), {0, 2});
    Put16(vendor, 0);
    vendor.insert(vendor.end(), {0, 3});
    Put32(vendor, kStock);
    Put16(vendor, G::kVendorStock);
    vendor.push_back(26);
    Put32(vendor, kResale);
    Put16(vendor, G::kVendorStock);
    vendor.push_back(27);
    Put32(vendor, 0);
    Handle(benchbytes::Variable(vendor));
    g_gameWindowSize = {800, 600};
    RecreateBackBuffer();
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    UpdateCursorPosition(790, 590);
    g_gumpLayerSuspended = false;
  }

  void stock(int count) {
    Message m = {0x3C, 0, 0};
    Put16(m, static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) PutRecord(m, 0x40010000 + i, kStock, i % 130, 0, 100);
    Handle(benchbytes::Variable(m));
    Message open = {0x24};
    Put32(open, kVendor);
    Put16(open, 48);
    Handle(open);
    RedrawGumpLayerChanges(nullptr, 0);
  }

  std::vector<uint8_t> m_fonts[3];
  std::map<uint32_t, datagen::IndexedRecord> m_arts = datagen::SampleGumpArt();
  std::vector<uint8_t> m_item = Square(16, 0x4210);
  std::vector<uint8_t> m_piece = datagen::EncodeGumpArt([] {
    datagen::AsciiArt a;
    a.legend = {{'#', 0x7C00}};
    a.rows.assign(20, std::string(20, '#'));
    return a;
  }());
};

enum class Case { RestockMixed, AddOne, FillStock, FillBoard, FillBook, HoverShop, HoverChest3448, HoverChest30000, PressChest30000, BoardAddOne, BoardHover, HoverChestBig, HoverChestHoles, PressChestHoles, BoardHoverMany, BoardAddMany, DeleteStock, DeleteVendor, PricesOpen, Spellbook500, Spellbook1000, Corpse3448, BoardPressMany, BoardDragMany, BoardReleaseMany, BoardFillScattered, BoardRemoveMany, BookRemoveMany, StockRemoveMany };

constexpr uint32_t kBag = 0x40000002;
constexpr uint32_t kBoard = 0x40000600;

// A game board beside the player, its window opened by the server (0x24, art 2330).
ContainerItem* OpenGameBoard() {
  auto* board = new ContainerItem(kBoard, 4006, 0, 1);
  board->enterWorld(kX, kY + 1, 0);
  Message open = {0x24};
  Put32(open, kBoard);
  Put16(open, 2330);
  Handle(open);
  return board;
}

// The chest opened with its window, holding `messages` x 3,447 items (each message's first goes into a bag).
void FillChest(int messages) {
  Message bag = {0x25};
  PutRecord(bag, kBag, kChest, 50, 70, 1);
  bag[5] = G::kContainer >> 8;
  bag[6] = G::kContainer & 0xFF;
  Handle(bag);
  for (int k = 0; k < messages; ++k) {
    Message m = {0x3C, 0, 0};
    Put16(m, kMostItems);
    PutRecord(m, 0x40100000 + k * 0x10000, kBag, 10, 10, 1);
    for (int i = 1; i < kMostItems; ++i) PutRecord(m, 0x40100000 + k * 0x10000 + i, kChest, 45 + (i * 37) % 120, 66 + (i * 23) % 70, 1);
    Handle(benchbytes::Variable(m));
  }
}


// 300 of a box's items deleted in one read (0x1D each, every 11th from the 100th), the frame after them.
std::vector<Message> RemovedFrom(uint32_t first) {
  std::vector<Message> removed;
  for (int i = 0; i < 300; ++i) {
    Message m = {0x1D};
    Put32(m, first + static_cast<uint32_t>(100 + i * 11));
    removed.push_back(m);
  }
  return removed;
}

// A box that keeps its items in order filled by nine 0x3C of the most records a message holds, in no
// order of their keys (each message's first record into the chest, so that the box keeps what it holds).
void FillInNoOrder(uint32_t box, uint16_t graphic, uint32_t first) {
  for (int k = 0; k < 9; ++k) {
    Message m = {0x3C, 0, 0};
    Put16(m, kMostItems);
    for (int i = 0; i < kMostItems; ++i)
      PutRecord(m, first + static_cast<uint32_t>(k * kMostItems + i), i == 0 ? kChest : box, (i * 37) % 260, (i * 53) % 210,
                static_cast<uint16_t>(1 + (i * 31 + k) % 64));
    for (size_t i = 0; i < kMostItems; ++i) {
      m[5 + i * 19 + 4] = static_cast<uint8_t>(graphic >> 8);
      m[5 + i * 19 + 5] = static_cast<uint8_t>(graphic & 0xFF);
    }
    Handle(benchbytes::Variable(m));
  }
}

void BM_Vendor(benchmark::State& state) {
  const auto which = static_cast<Case>(state.range(0));
  Message work;
  std::vector<Message> works;
  freshrun::FreshProcessCase(
      state, "BM_Vendor/" + std::to_string(state.range(0)) + "/",
      [&] {
        static VendorWorld world;
        switch (which) {
          case Case::RestockMixed: {
            world.stock(1);
            Message m = {0x3C, 0, 0};
            Put16(m, kMostItems);
            PutRecord(m, 0x40020000, kChest, 50, 70, 1);
            for (int i = 1; i < kMostItems; ++i) PutRecord(m, 0x40020000 + i, kStock, i % 130, 0, 100);
            work = benchbytes::Variable(m);
            break;
          }
          case Case::AddOne: {
            world.stock(kMostItems);
            work = {0x25};
            PutRecord(work, 0x40030000, kStock, 60, 0, 5);
            break;
          }
          case Case::FillStock: {
            Message m = {0x3C, 0, 0};
            Put16(m, kMostItems);
            for (int i = 0; i < kMostItems; ++i) PutRecord(m, 0x40020000 + i, kStock, i / 27, 0, 100);
            work = benchbytes::Variable(m);
            break;
          }
          case Case::FillBoard:
          case Case::FillBook: {
            const uint32_t box = 0x40000500;
            if (which == Case::FillBoard) {
              (new ContainerItem(box, 4006, 0, 1))->enterWorld(kX, kY + 1, 0);
            } else {
              CreateOrUpdateObject(box, G::kBook, 0, 1, kX, kY + 1, 0, 0, 0, 0);
            }
            Message m = {0x3C, 0, 0};
            Put16(m, kMostItems);
            for (int i = 0; i < kMostItems; ++i) {
              PutRecord(m, 0x40020000 + i, box, 10, which == Case::FillBoard ? 2000 - i / 2 : 10,
                        static_cast<uint16_t>(which == Case::FillBook ? 1 + i : 1));
            }
            work = benchbytes::Variable(m);
            break;
          }
          case Case::HoverShop:
            world.stock(kMostItems);
            break;
          case Case::DeleteStock:
          case Case::DeleteVendor:
            world.stock(kMostItems);
            work = {0x1D};
            Put32(work, which == Case::DeleteStock ? kStock : kVendor);
            break;
          case Case::Spellbook500:
          case Case::Spellbook1000: {
            const uint32_t book = 0x40000700;
            CreateOrUpdateObject(book, G::kBook, 0, 1, kX, kY + 1, 0, 0, 0, 0);
            Message open = {0x24};
            Put32(open, book);
            Put16(open, 0xFFFF);
            Handle(open);
            const int n = which == Case::Spellbook500 ? 500 : 1000;
            Message m = {0x3C, 0, 0};
            Put16(m, uint16_t(n));
            for (int i = 0; i < n; ++i) PutRecord(m, 0x40020000 + i, book, 10, 10, uint16_t(1 + i % 8));
            work = benchbytes::Variable(m);
            break;
          }
          case Case::Corpse3448: {
            const uint32_t corpse = 0x40000800;
            CreateOrUpdateObject(corpse, 0x2006, 0, 0x190, kX, kY + 1, 0, 0, 0, 0);
            Message m = {0x3C, 0, 0};
            Put16(m, kMostItems);
            for (int i = 0; i < kMostItems; ++i) PutRecord(m, 0x40020000 + i, corpse, 10, 10, 1);
            work = benchbytes::Variable(m);
            break;
          }
          case Case::PricesOpen: {
            world.stock(kMostItems);
            work = {0x74, 0, 0};
            Put32(work, kStock);
            work.push_back(255);
            for (int i = 0; i < 255; ++i) {
              Put32(work, 10 + i);
              work.push_back(200);
              for (int c = 0; c < 199; ++c) work.push_back('a' + c % 26);
              work.push_back(0);
            }
            work = benchbytes::Variable(work);
            break;
          }
          case Case::HoverChest3448:
          case Case::HoverChest30000:
          case Case::PressChest30000:
          case Case::HoverChestBig:
          case Case::HoverChestHoles:
          case Case::PressChestHoles: {
            if (which == Case::HoverChestBig) world.m_item = Square(44, 0x4210);
            if (which == Case::HoverChestHoles || which == Case::PressChestHoles) world.m_item = Holes(60, 0x4210);
            GetArtCache().clear();
            Message open = {0x24};
            Put32(open, kChest);
            Put16(open, 60);
            Handle(open);
            FillChest(which == Case::HoverChest3448 ? 1 : 9);
            Gump* w = FindObjectBySerial(kChest)->containerGump;
            w->x = 100;
            w->y = 100;
            RedrawGumpLayerChanges(nullptr, 0);
            break;
          }
          case Case::BoardRemoveMany:
          case Case::BookRemoveMany:
          case Case::StockRemoveMany: {
            // A game board and a spellbook, their windows open, and the vendor's stock (no shop open),
            // each of 31,023 items.
            const uint32_t first = 0x40400000;
            if (which == Case::BoardRemoveMany) {
              ContainerItem* board = OpenGameBoard();
              FillInNoOrder(kBoard, 13700, first);
              board->containerGump->x = 100;
              board->containerGump->y = 100;
            } else if (which == Case::BookRemoveMany) {
              const uint32_t book = 0x40000700;
              CreateOrUpdateObject(book, G::kBook, 0, 1, kX, kY + 1, 0, 0, 0, 0);
              Message open = {0x24};
              Put32(open, book);
              Put16(open, 0xFFFF);
              Handle(open);
              FillInNoOrder(book, G::kSpellScroll, first);
            } else {
              FillInNoOrder(kStock, G::kPile, first);
            }
            RedrawGumpLayerChanges(nullptr, 0);
            works = RemovedFrom(first);
            break;
          }
          case Case::BoardAddOne:
          case Case::BoardHover:
          case Case::BoardHoverMany:
          case Case::BoardAddMany:
          case Case::BoardPressMany:
          case Case::BoardDragMany:
          case Case::BoardReleaseMany:
          case Case::BoardFillScattered: {
            ContainerItem* board = OpenGameBoard();
            const bool scattered = which == Case::BoardFillScattered;
            const int messages = which == Case::BoardAddOne || which == Case::BoardHover ? 1 : scattered ? 9 : 10;
            for (int k = 0; k < messages; ++k) {
              Message m = {0x3C, 0, 0};
              Put16(m, kMostItems);
              // The press, the drag and the release meet a board filled from its bottom row up (each
              // piece placed after the last, which the sorted box takes at once): the same pieces, made
              // in a fraction of the time the scattered filling takes in the sanitizer build.
              const bool upwards = which == Case::BoardPressMany || which == Case::BoardDragMany || which == Case::BoardReleaseMany || scattered;
              for (int i = 0; i < kMostItems; ++i)
                PutRecord(m, 0x40200000 + k * 0x10000 + i, kBoard, (i * 37) % 260, upwards ? 209 - i * 210 / kMostItems : (i * 53) % 210, 1);
              for (size_t i = 0; i < kMostItems; ++i) { m[5 + i * 19 + 4] = 13700 >> 8; m[5 + i * 19 + 5] = 13700 & 0xFF; }
              if (messages > 1) for (int b = 0; b < 4; ++b) m[5 + 13 + b] = uint8_t(kChest >> (24 - 8 * b));
              Handle(benchbytes::Variable(m));
            }
            Gump* w = board->containerGump;
            w->x = 100;
            w->y = 100;
            RedrawGumpLayerChanges(nullptr, 0);
            work = {0x25};
            PutRecord(work, 0x40300000, kBoard, 100, 100, 1);
            work[5] = 13700 >> 8;
            work[6] = 13700 & 0xFF;
            if (scattered) {
              // Another 3,447 pieces all over the board of 31,014, in no order of their rows (the
              // first into the chest, so that the board keeps what it holds).
              Message m = {0x3C, 0, 0};
              Put16(m, kMostItems);
              for (int i = 0; i < kMostItems; ++i) PutRecord(m, 0x40280000 + i, i == 0 ? kChest : kBoard, (i * 37) % 260, (i * 53) % 210, 1);
              for (size_t i = 0; i < kMostItems; ++i) { m[5 + i * 19 + 4] = 13700 >> 8; m[5 + i * 19 + 5] = 13700 & 0xFF; }
              work = benchbytes::Variable(m);
            }
            // The pointer rests on a piece; then the player presses it, and moves it 8 pixels, which
            // lifts it.
            if (which == Case::BoardPressMany || which == Case::BoardDragMany || which == Case::BoardReleaseMany) {
              int pos[2] = {100 + 150, 100 + 120};
              platform::OverrideMouseClientPosition(pos);
              UpdateHover();
            }
            if (which == Case::BoardDragMany || which == Case::BoardReleaseMany) OnLeftButtonDown(250, 220);
            if (which == Case::BoardReleaseMany) {
              int pos[2] = {100 + 158, 100 + 120};
              platform::OverrideMouseClientPosition(pos);
              UpdateHover();
            }
            RedrawGumpLayerChanges(nullptr, 0);
            break;
          }
        }
      },
      [&] {
        if (which == Case::HoverShop) {
          Gump* shop = g_gumpListHead;
          while (shop && !shop->isShopGump()) shop = shop->next;
          int pos[2] = {shop->x + 100, shop->y + 150};
          platform::OverrideMouseClientPosition(pos);
          UpdateHover();
        } else if (which == Case::HoverChest3448 || which == Case::HoverChest30000 || which == Case::HoverChestBig || which == Case::HoverChestHoles) {
          int pos[2] = {105, 105};
          platform::OverrideMouseClientPosition(pos);
          UpdateHover();
        } else if (which == Case::PressChest30000 || which == Case::PressChestHoles) {
          int pos[2] = {105, 105};
          platform::OverrideMouseClientPosition(pos);
          OnLeftButtonDown(105, 105);
        } else if (which == Case::BoardHover || which == Case::BoardHoverMany) {
          int pos[2] = {100 + 150, 100 + 120};
          platform::OverrideMouseClientPosition(pos);
          UpdateHover();
        } else if (which == Case::BoardPressMany) {
          OnLeftButtonDown(250, 220);
        } else if (which == Case::BoardDragMany) {
          int pos[2] = {100 + 158, 100 + 120};
          platform::OverrideMouseClientPosition(pos);
          UpdateHover();
        } else if (which == Case::BoardReleaseMany) {
          // Dropped on the board 60 pixels further on.
          int pos[2] = {100 + 218, 100 + 150};
          platform::OverrideMouseClientPosition(pos);
          OnLeftButtonUp(318, 250);
        } else if (!works.empty()) {
          for (const Message& m : works) Handle(m);
          RedrawGumpLayerChanges(nullptr, 0);
        } else {
          Handle(work);
        }
      });
}
BENCHMARK(BM_Vendor)->DenseRange(0, 28)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
