// The book editor's worst key: a character typed at the top of a full 64-page book, whose wrap
// carries a word down through every page to the end. Budget: 1 ms per key.
// The paperdoll's picture rebuilt with 12 worn layers and a carried item previewed on an empty layer,
// as each layer change during a drag does: budget 0.3 ms (0.6% of the 50 ms step). The worn layer
// under the pointer (layerAt), once per mouse tick: budget 10 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/dataset.h"
#include "datagen/scene_graphics.h"
#include "graphics/hues.h"
#include "gump/gump_manager.h"
#include "windows/paperdoll_gump.h"
#include "world/object_manager.h"
#include "world/pools.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump.h"
#include "windows/book_gump.h"

namespace {

struct Fonts {
  Fonts() : unicode(datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(1))) {
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    UseUnicodeFontBytes(1, unicode.data(), unicode.size());
    ResetUnicodeTextState();
  }
  ~Fonts() {
    FreeUnicodeFonts();
    FreeFonts();
  }
  std::vector<uint8_t> unicode;
};

// The longest line of "word " pieces the page's wrap width takes.
std::u16string FullLine() {
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  std::u16string line = u"word";
  while (FindUnicodeLineBreak((line + u" word").c_str(), kBookWrapWidth) == -2 && line.size() + 5 <= 79) line += u" word";
  SetUnicodeFont(saved);
  return line;
}

void BM_KeyAtTheTopOfAFullBook(benchmark::State& state) {
  Fonts fonts;
  constexpr int kPages = 64;
  auto* book = new BookGump(0, 0, kBookArt, nullptr, "Bench", "Me", kPages, true, true, 2);
  AddGump(book, nullptr);
  const int lines = std::min(kBookMaxLines, kBookPageHeight / book->lineHeight());
  for (int page = 1; page <= kPages; ++page) book->setPage(page, std::vector<std::u16string>(size_t(lines), FullLine()));
  book->onMouseDown(226, 33);  // page 1, line 0, column 0
  book->onMouseUp(226, 33);
  for (auto _ : state) {
    book->onKey('x');
    book->onKey(0xE024);  // home: the next key goes to the top again
    benchmark::DoNotOptimize(book->caret());
  }
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_KeyAtTheTopOfAFullBook)->Unit(benchmark::kMicrosecond);

// The player in the data set's paperdoll: the scene's four worn pieces spread over 12 layers, a
// carried shirt over the empty layer 17.
struct Doll {
  PaperdollGump* gump = nullptr;
  Doll() {
    const std::string folder =
        (std::filesystem::temp_directory_path() /
         ("kz-bench-paperdoll-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
            .string();
    std::filesystem::create_directories(folder);
    datagen::WriteDataSet(folder);
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    CreateLiveObjectRegistry();
    BuildCacheFileName();
    OpenDataFiles();
    LoadTileData();
    LoadHues();
    LoadDefTables();
    LoadFonts();
    InitGumpSystem();
    using G = datagen::SceneGraphics;
    auto* player = new PlayerMobile(1, 400, 0);
    const uint16_t graphics[] = {G::kBook, G::kWritableBook, G::kShirt, G::kHelm};
    int i = 0;
    for (int layer : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 14}) {
      Item* worn = AllocItem(0x40001000u + static_cast<uint32_t>(layer), graphics[i % 4], 0);
      worn->hue = static_cast<uint16_t>(i % 2 ? 0x21 : 0);
      player->layers[layer] = worn;
      ++i;
    }
    gump = new PaperdollGump(0, 0, player, 260, 300, "Loopling the Tester", 0);
    AddGump(gump, nullptr);
    g_itemHeld = 1;
    g_liftedItem.graphic = G::kShirt;
    gump->activeLayer = 17;
  }
};

Doll& GetDoll() {
  static Doll doll;
  return doll;
}

void BM_PaperdollRebuild(benchmark::State& state) {
  Doll& doll = GetDoll();
  for (auto _ : state) {
    doll.gump->invalidate();
    doll.gump->rebuildImage();
    benchmark::DoNotOptimize(doll.gump->layers[0].bitmap->pixels.data());
  }
}
BENCHMARK(BM_PaperdollRebuild)->Unit(benchmark::kMicrosecond);

void BM_LayerAt(benchmark::State& state) {
  Doll& doll = GetDoll();
  int step = 0;
  for (auto _ : state) {
    step = (step + 37) % (170 * 232);
    benchmark::DoNotOptimize(doll.gump->layerAt(8 + step % 170, 19 + step / 170, false));
  }
}
BENCHMARK(BM_LayerAt)->Unit(benchmark::kMicrosecond);

}  // namespace
