// A server-described window of 200 elements (a 600x400 frame, 60 pictures, 80 texts, 20 buttons, 20
// switches, 10 entries, 5 HTML areas on three pages): the layout text read alone, and read, built and
// first laid out, and one relayout as a click or key does it; and one layout of a window holding a
// single element of the largest size, of each kind. Beside them the hostile windows a server may
// send: 0xB0 and 0xDD messages of HTML areas, entries, frames and tiles of the largest size stacked,
// or of inflated blocks of the largest size, handled as the socket hands them over, and a click on
// them (and the mouse moved over radios stacked under it) and on stacks of window-sized entries: the first click on 8,192 entries naming one long line
// (in this process and as the first thing a fresh process does), and a click on stacked page buttons
// switching pages over stacked HTML areas; a key typed into stacked texts and entries; many large
// windows open at once (the gump under a point, a frame, the server's close and the death screen's);
// a frame drawn over some of the hostile windows; texts far larger than the screen, entries of
// distinct long lines and cropped texts of a long line arriving. And see-through HTML areas naming one
// line of 65,535 characters of words (20, 60, 60 with an entry behind, 1,900 places, 20 at distinct
// widths) or distinct lines: arriving, drawn, and dragged into view, in this process and in fresh
// ones. Pictures and fonts are the data set's.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/validity.h"
#include "fresh_process.h"
#include "graphics/back_buffer.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/art_cache.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "gump/generic_gump_positions.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "message_bytes.h"
#include "net/connection.h"
#include "net/sockets.h"
#include "graphics/presentation.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "view/cursor.h"
#include "graphics/unicode_fonts.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "windows/generic_gump.h"
#include "windows/generic_gump_messages.h"
#include "windows/generic_gump_parser.h"

namespace {

// A see-through picture of 40 x 40 with a dot every few pixels (tiled at many offsets, the dots of
// each tiling show between those of the others).
constexpr uint32_t kSparseArt = 60000;
datagen::IndexedRecord SparsePicture() {
  datagen::AsciiArt art;
  art.legend = {{'#', 0x1234}};
  for (int y = 0; y < 40; ++y) {
    std::string row(40, '.');
    for (int x = 0; x < 40; ++x) {
      if ((x * 7 + y * 3) % 23 == 0) row[static_cast<size_t>(x)] = '#';
    }
    art.rows.push_back(row);
  }
  return datagen::IndexedRecord{datagen::EncodeGumpArt(art), datagen::GumpSizeExtra(40, 40)};
}

// The data set's hues (a text is drawn in level 30 of its entry), Unicode fonts and window pictures
// (frames, scroll bars, buttons).
struct Setup {
  std::vector<uint8_t> fonts[3];
  std::map<uint32_t, datagen::IndexedRecord> arts = datagen::SampleGumpArt();
  Setup() {
    CreateLiveObjectRegistry();
    InitGumpSystem();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kz-bench-generic";
    std::filesystem::create_directories(folder);
    datagen::WriteHuesFile(folder.string());
    std::ifstream file(folder / "hues.mul", std::ios::binary);
    const std::vector<uint8_t> hues{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LoadHuesFrom(hues);
    g_backBufferSize = {800, 600};
    arts[kSparseArt] = SparsePicture();
    for (int f = 0; f < 3; ++f) {
      fonts[f] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(f));
      UseUnicodeFontBytes(f, fonts[f].data(), fonts[f].size());
    }
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump) return nullptr;
      const auto found = arts.find(entry);
      if (found == arts.end() || !found->second.bytes) return nullptr;
      length = static_cast<uint32_t>(found->second.bytes->size());
      extra = found->second.extra;
      return found->second.bytes->data();
    });
  }
};

std::string Layout() {
  std::string s = "{resizepic 0 0 9200 600 400}";
  auto n = [](int v) { return std::to_string(v); };
  for (int page = 1; page <= 3; ++page) {
    s += "{page " + n(page) + "}";
    for (int i = 0; i < 20; ++i) s += "{gumppic " + n(10 + i * 25) + " 20 " + n(5000 + i) + "}";
    for (int i = 0; i < 27; ++i) s += "{text " + n(10 + (i % 9) * 60) + " " + n(60 + (i / 9) * 20) + " 0 " + n(i % 8) + "}";
    for (int i = 0; i < 7; ++i) s += "{button " + n(10 + i * 80) + " 360 4005 4007 1 0 " + n(i) + "}";
    for (int i = 0; i < 7; ++i) s += "{checkbox " + n(10 + i * 80) + " 330 210 211 0 " + n(100 + i) + "}";
    for (int i = 0; i < 3; ++i) s += "{textentry " + n(10 + i * 190) + " 300 180 20 0 " + n(200 + i) + " 1}";
    if (page < 3) s += "{htmlgump 300 150 280 120 2 1 1}{htmlgump 10 150 280 120 3 0 0}";
    else s += "{htmlgump 300 150 280 120 2 1 1}";
  }
  return s;
}

const std::vector<std::u16string> kLines = {u"Hello there", u"A longer line of text", u"<B>HTML</B> words and more",
                                            u"Second HTML text", u"Name", u"Value", u"Rain", u"Snow"};

void BM_ParseLayout(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Layout();
  for (auto _ : state) {
    auto* gump = new GenericGump(0, 0, "", 0, kLines, 1, 1);
    GenericGumpParser(*gump, kLines).parse(layout.data(), layout.size());
    benchmark::DoNotOptimize(gump->elementCount());
    state.PauseTiming();
    DestroyAllGumps();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMicrosecond);

void BM_ParseBuildAndLayOut(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Layout();
  for (auto _ : state) {
    auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
    benchmark::DoNotOptimize(gump->width);
    state.PauseTiming();
    DestroyAllGumps();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ParseBuildAndLayOut)->Unit(benchmark::kMicrosecond);

void BM_Relayout(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Layout();
  auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
  for (auto _ : state) {
    gump->layout();
    benchmark::DoNotOptimize(gump->width);
  }
  DestroyAllGumps();
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMicrosecond);

// The largest elements the server can describe, one per window: a layout follows the screen.
const char* const kHuge[] = {"{resizepic 0 0 9200 4096 4096}",        "{checkertrans 0 0 4096 4096}",
                             "{gumppictiled 0 0 4096 4096 5000}",     "{croppedtext 0 0 4096 4096 0 1}",
                             "{textentry 0 0 4096 4096 0 1 1}",       "{htmlgump 0 0 4096 4096 2 1 1}",
                             "{tilepic 0 0 4096}{checkertrans -4000 -4000 4096 4096}"};

void BM_HugeElementLayout(benchmark::State& state) {
  static Setup setup;
  const std::string layout = kHuge[state.range(0)];
  state.SetLabel(layout);
  auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
  for (auto _ : state) {
    gump->layout();
    benchmark::DoNotOptimize(gump->width);
  }
  DestroyAllGumps();
}
BENCHMARK(BM_HugeElementLayout)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// Hostile windows: what a server's claims cost. The messages are handed to their handlers as the
// socket does (the length in the client's order); "held MB" is the heap the window still holds after
// the handling. Each should stay within 50 ms and 64 MB.
using benchbytes::Message;
// The element count the hostile cases of many elements were first written for (a window once kept
// no more); the cases of a whole 1 MB layout go far past it.
constexpr int kManyElements = 8192;
using benchbytes::Put16;
using benchbytes::Put32;
using benchbytes::Variable;

Message Head(uint8_t id) {
  Message m{id, 0, 0};
  Put32(m, 0x4000AAAA);  // serial
  Put32(m, 0x00000555);  // type id
  Put32(m, 0);           // x
  Put32(m, 0);           // y
  return m;
}
std::vector<uint8_t> LineRecords(const std::vector<std::u16string>& lines) {
  std::vector<uint8_t> out;
  for (const std::u16string& line : lines) {
    Put16(out, static_cast<uint16_t>(line.size()));
    for (char16_t c : line) Put16(out, c);
  }
  return out;
}
Message Block(const std::vector<uint8_t>& raw) {
  const Message packed = benchbytes::Compress(raw);
  Message block;
  block.reserve(4 + packed.size());
  Put32(block, static_cast<uint32_t>(raw.size()));
  block.insert(block.end(), packed.begin(), packed.end());
  return block;
}

// 0xB0: the layout and the lines as they are.
Message PlainGump(const std::string& layout, const std::vector<std::u16string>& lines) {
  Message m = Head(0xB0);
  Put16(m, static_cast<uint16_t>(layout.size()));
  m.insert(m.end(), layout.begin(), layout.end());
  Put16(m, static_cast<uint16_t>(lines.size()));
  const std::vector<uint8_t> records = LineRecords(lines);
  m.insert(m.end(), records.begin(), records.end());
  return Variable(m);
}

// 0xDD: both compressed (the layout's claimed size may be given).
Message CompressedGump(const std::string& layout, const std::vector<std::u16string>& lines, uint32_t claim = 0) {
  Message m = Head(0xDD);
  Message layoutBlock = Block(std::vector<uint8_t>(layout.begin(), layout.end()));
  if (claim != 0) {
    layoutBlock[0] = static_cast<uint8_t>(claim >> 24);
    layoutBlock[1] = static_cast<uint8_t>(claim >> 16);
    layoutBlock[2] = static_cast<uint8_t>(claim >> 8);
    layoutBlock[3] = static_cast<uint8_t>(claim);
  }
  Put32(m, static_cast<uint32_t>(layoutBlock.size()));
  m.insert(m.end(), layoutBlock.begin(), layoutBlock.end());
  const Message textBlock = Block(LineRecords(lines));
  Put32(m, static_cast<uint32_t>(lines.size()));
  Put32(m, static_cast<uint32_t>(textBlock.size()));
  m.insert(m.end(), textBlock.begin(), textBlock.end());
  return Variable(m);
}

// A 0xDD of the commands `command(0)`, `command(1)`, ... as many as its 16-bit length carries.
template <typename Command>
Message FilledGump(Command command, const std::vector<std::u16string>& lines) {
  std::string layout, next;
  for (int i = 0;; i += 1000) {
    next = layout;
    for (int k = i; k < i + 1000; ++k) next += command(k);
    if (next.size() > (1u << 20) || CompressedGump(next, lines).size() > 0xFFFF) return CompressedGump(layout, lines);
    layout = std::move(next);
  }
}

std::string Repeat(const std::string& command, size_t times) {
  std::string layout;
  for (size_t i = 0; i < times; ++i) layout += command;
  return layout;
}

// A text of `length` characters: `start`, then the piece written again and again.
std::u16string Filled(const std::u16string& piece, size_t length, std::u16string text = {}) {
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

// Line `index` of a set of distinct lines of `length` characters: its number first, then words.
std::u16string DistinctLine(int index, size_t length) {
  std::u16string text = u"Line ";
  for (char c : std::to_string(index)) text += static_cast<char16_t>(c);
  return Filled(u" with words of its own", length, text + u":");
}

// A hostile message is made the first time a case asks for it: a case in a fresh process (each run of
// BM_HostileFirstArrival) makes only its own, not the megabytes of layout of all of them.
struct Hostile {
  Hostile(const char* name, std::function<Message()> make) : name(name), make(std::move(make)) {}
  const char* name;
  std::function<Message()> make;
  mutable std::optional<Message> made;
  const Message& message() const {
    if (!made) made = make();
    return *made;
  }
};

Message StackedTextsAndEntries();

const std::vector<Hostile>& HostileMessages() {
  static const std::vector<Hostile> messages = [] {
    const std::string html = "{ htmlgump 0 0 4096 4096 0 1 1 }";
    const std::string entry = "{ textentry 0 0 4096 4096 0 1 0 }";
    const std::vector<std::u16string> words = {u"<B>Welcome</B> to the shard", u""};
    std::vector<Hostile> all;
    all.push_back({"0xB0 1 html area 4096x4096", [=] { return PlainGump(html, words); }});
    all.push_back({"0xDD 8 html areas 4096x4096", [=] { return CompressedGump(Repeat(html, 8), words); }});
    all.push_back({"0xB0 64 KB of html areas 4096x4096", [=] { return PlainGump(Repeat(html, 65000 / html.size()), words); }});
    all.push_back({"0xDD 1024 entries 4096x4096", [=] { return CompressedGump(Repeat(entry, 1024), words); }});
    all.push_back({"0xDD 4096 entries 4096x4096", [=] { return CompressedGump(Repeat(entry, 4096), words); }});
    all.push_back({"0xDD 256 frames 4096x4096",
                   [=] { return CompressedGump(Repeat("{ resizepic 0 0 9200 4096 4096 }", 256), words); }});
    all.push_back({"0xDD 256 tiled 4096x4096",
                   [=] { return CompressedGump(Repeat("{ gumppictiled 0 0 4096 4096 9204 }", 256), words); }});
    all.push_back({"0xDD claiming a 1 MB layout", [=] { return CompressedGump("{ gumppic 0 0 5000 }", words, 1u << 20); }});
    all.push_back({"0xDD 8192 frames and tiles", [=] {
                     return CompressedGump(
                         Repeat("{resizepic 0 0 9200 4096 4096}{gumppictiled 0 0 4096 4096 9204}", kManyElements / 2), words);
                   }});
    all.push_back({"0xDD 8192 html areas", [=] { return CompressedGump(Repeat(html, kManyElements), words); }});
    const auto longLine = [] { return std::u16string(65535, u'w'); };
    all.push_back({"0xDD of 1 MB of layout and text", [=] {
                     return CompressedGump("{ gumppic 0 0 5000 }" + std::string((1u << 20) - 64, ' '),
                                           std::vector<std::u16string>(7, longLine()));
                   }});
    // Areas at the integer limits: above the screen's top and left, far below and right of it.
    static const std::string limits[] = {"{htmlgump 0 -2147483648 4096 4096 0 1 1}", "{htmlgump -2147483648 0 4096 4096 0 1 1}",
                                         "{htmlgump 2147483647 2147483647 4096 4096 0 1 1}",
                                         "{htmlgump -2147483648 -2147483648 4096 4096 0 0 0}"};
    all.push_back({"0xB0 1 html area at the smallest y", [=] { return PlainGump(limits[0], words); }});
    all.push_back({"0xDD 64 html areas at the integer limits", [=] {
                     std::string atLimits;
                     for (int i = 0; i < 64; ++i) atLimits += limits[i % 4];
                     return CompressedGump(atLimits, words);
                   }});
    // What a player sees of stacked windows, all drawn: three see-through areas of most of the
    // screen; two areas of 40,000 characters; 600 framed rows overlapping; 30 frames nested.
    all.push_back({"0xDD 3 overlapping see-through areas", [=] {
                     return CompressedGump(
                         "{htmlgump 0 0 600 400 0 0 0}{htmlgump 0 40 600 400 2 0 0}{htmlgump 0 80 600 400 0 0 0}", words);
                   }});
    all.push_back({"0xDD 2 areas of 40,000 characters", [] {
                     const std::u16string text40k = Filled(u"many words of a long text ", 40000);
                     return CompressedGump("{htmlgump 0 0 600 230 0 1 1}{htmlgump 20 240 600 230 1 0 0}", {text40k, text40k});
                   }});
    all.push_back({"0xDD 600 overlapping framed rows", [] {
                     std::string rows;
                     for (int i = 0; i < 600; ++i) {
                       rows += "{htmlgump " + std::to_string(i % 30 * 10) + " " + std::to_string(i / 30 * 16) + " 300 20 0 1 0}";
                     }
                     return CompressedGump(rows, {u"Row"});
                   }});
    all.push_back({"0xDD 30 nested frames", [=] {
                     std::string frames;
                     for (int i = 0; i < 30; ++i) {
                       frames += "{resizepic " + std::to_string(4 * i) + " " + std::to_string(4 * i) + " 9200 " +
                                 std::to_string(560 - 8 * i) + " " + std::to_string(400 - 8 * i) + "}";
                     }
                     return CompressedGump(frames, words);
                   }});
    // See-through areas at as many places as the layout holds, each showing a line of 65,535
    // characters: what is left after everything the screen does not show is cut by the work bound.
    all.push_back({"0xDD see-through areas at 1,700 places, 64K-character line", [=] {
                     std::string spread;
                     for (int i = 0; spread.size() < 60000; ++i) {
                       spread += "{htmlgump " + std::to_string(i * 7 % 640 - 300) + " " + std::to_string(i * 13 % 480 - 200) +
                                 " 600 400 0 0 0}";
                     }
                     return CompressedGump(spread, {longLine()});
                   }});
    // Framed areas stacked, naming one 65,535-character line; stacked entries naming it.
    all.push_back({"0xDD 2000 framed areas naming a 64K-character line",
                   [=] { return CompressedGump(Repeat("{htmlgump 0 0 600 400 0 1 1}", 2000), {longLine()}); }});
    all.push_back({"0xDD 8192 entries naming a 64K-character line",
                   [=] { return CompressedGump(Repeat("{textentry 0 0 600 400 0 1 0}", 8192), {longLine()}); }});
    // See-through elements of the largest size at as many places: what the screen would show of
    // each is left after the others, so the work bound cuts them.
    all.push_back({"0xDD 8192 checkered areas at as many places", [=] {
                     std::string checkers;
                     for (int i = 0; i < kManyElements; ++i) {
                       checkers += "{checkertrans " + std::to_string(i % 640 - 4000) + " " + std::to_string(i / 640 - 4000) +
                                   " 4096 4096}";
                     }
                     return CompressedGump(checkers, words);
                   }});
    // As many elements as a 1 MB layout declares: the shortest command stacked (174,762 texts, one
    // element made); pictures at as many places as a message carries (about 26,000); switches and
    // entries nested in groups, as many as a message carries, a click on them and the reply.
    all.push_back({"0xDD 1 MB of 6-byte texts", [=] { return CompressedGump(Repeat("{text}", (1u << 20) / 6), words); }});
    all.push_back({"0xDD pictures at as many places as fit", [=] {
                     return FilledGump([](int i) {
                       return "{gumppic " + std::to_string(i * 7 % 800) + " " + std::to_string(i * 13 % 600) + " 5000}";
                     }, words);
                   }});
    all.push_back({"0xDD switches and entries nested in groups, as many as fit", [=] {
                     return FilledGump([](int i) {
                       return "{group " + std::to_string(i + 1) + "}{checkbox " + std::to_string(i % 700) + " " +
                              std::to_string(i % 500) + " 210 211 1 " + std::to_string(i) + "}{textentry " +
                              std::to_string(i % 600) + " 300 80 20 0 " + std::to_string(i) + " 0}";
                     }, words);
                   }});
    // Elements that are not merged with the ones alike before them, as many as a 1 MB layout declares
    // (149,792 radios, 104,855 HTML areas), and distinct texts in groups (each group a copy of one block), as many as 1 MB holds;
    // each with a button in front.
    const std::string front = "{button 0 0 100 101 1 0 7}";
    all.push_back({"0xDD 1 MB of radios, a button in front",
                   [=] { return CompressedGump(Repeat("{radio}", ((1u << 20) - front.size()) / 7) + front, words); }});
    all.push_back({"0xDD 1 MB of html areas, a button in front",
                   [=] { return CompressedGump(Repeat("{htmlgump}", ((1u << 20) - front.size()) / 10) + front, words); }});
    all.push_back({"0xDD distinct texts in groups, as many as 1 MB holds", [=] {
                     std::string texts;
                     for (int i = 0; i < 24; ++i) texts += "{text " + std::to_string(i * 11) + " " + std::to_string(i * 7) + " 0 0}";
                     std::string grouped;
                     for (int g = 1; grouped.size() + texts.size() + 16 + front.size() < (1u << 20); ++g) {
                       grouped += "{group " + std::to_string(g) + "}" + texts;
                     }
                     return CompressedGump(grouped + "{endgroup}" + front, words);
                   }});
    // Three see-through areas of most of the screen, each text going on for 65,535 characters below
    // what the area shows.
    all.push_back({"0xDD 3 overlapping see-through areas of 64K-character texts", [] {
                     std::vector<std::u16string> goingOn = {u"AAA", u"<BR><BR><BR>BBB", u"<BR><BR><BR><BR><BR><BR>CCC"};
                     for (std::u16string& text : goingOn) {
                       for (int i = 0; i < 24; ++i) text += u"<BR>";
                       text = Filled(u"<B>more</B> words under the area ", 65535, std::move(text));
                     }
                     return CompressedGump(
                         "{htmlgump 0 0 600 400 0 0 0}{htmlgump 0 40 600 400 1 0 0}{htmlgump 0 80 600 400 2 0 0}", goingOn);
                   }});
    // Eight such areas 40 pixels apart, one text's words after a tag of 24,000 characters: each area
    // reads what it shows, so all are drawn.
    all.push_back({"0xDD 8 overlapping see-through areas of 64K-character texts", [] {
                     std::string areas;
                     std::vector<std::u16string> texts;
                     for (int i = 0; i < 8; ++i) {
                       areas += "{htmlgump 0 " + std::to_string(40 * i) + " 600 400 " + std::to_string(i) + " 0 0}";
                       std::u16string text;
                       for (int b = 0; b < 3 * i; ++b) text += u"<BR>";
                       if (i == 5) text += u"<I" + std::u16string(24000, u' ') + u">";
                       text += std::u16string(3, static_cast<char16_t>(u'A' + i));
                       texts.push_back(Filled(u"<B>more</B> words under the area ", 65535, std::move(text)));
                     }
                     return CompressedGump(areas, texts);
                   }});
    // Small see-through areas of a word at as many places as a message carries: each shows its word,
    // so none is alike to another or under one in front.
    all.push_back({"0xDD see-through word areas at as many places as fit", [=] {
                     return FilledGump([](int i) {
                       return "{htmlgump " + std::to_string(i * 7 % 600) + " " + std::to_string(i * 13 % 460) +
                              " 40 18 0 0 0}";
                     }, {u"Word"});
                   }});
    // Radios of a picture stacked under the pointer, as many as 1 MB of layout declares (55,188), a
    // button in front: a click reaches every one, and the mouse over them enters each.
    all.push_back({"0xDD 1 MB of radios under the pointer, a button in front", [=] {
                     return CompressedGump(Repeat("{radio 0 0 210 211}", ((1u << 20) - front.size()) / 19) + front, words);
                   }});
    // Groups of distinct numbers, each in the one before it and holding a picture, as many as a
    // message carries.
    all.push_back({"0xDD groups nested, as many as fit", [=] {
                     return FilledGump([](int i) { return "{group " + std::to_string(i + 1) + "}{gumppic 0 0 5000}"; }, words);
                   }});
    // Texts and entries stacked over one point (100, 100): 1,024 texts, 1,024 entries of 640 x 480
    // and 4096 x 4096, 1,024 limited entries and 512 more, their lines of 0 to 238 characters.
    all.push_back({"0xDD texts and entries stacked over one point", [] { return StackedTextsAndEntries(); }});
    // Parts a player sees that bounds once left out: nine texts of one 60,000-character line, twenty
    // see-through areas of a 65,535-character text, ninety tilings of a sparse picture at as many
    // offsets.
    all.push_back({"0xDD 9 texts of a 60,000-character line", [] {
                     std::string texts;
                     for (int i = 0; i < 9; ++i) texts += "{text 0 " + std::to_string(20 * i) + " 0 0}";
                     return CompressedGump(texts, {Filled(u"words of a long line ", 60000)});
                   }});
    all.push_back({"0xDD 20 see-through areas of a 65,535-character text", [] {
                     std::string areas;
                     for (int i = 0; i < 20; ++i) {
                       areas += "{htmlgump " + std::to_string(i * 9) + " " + std::to_string(i * 7) + " 560 400 0 0 0}";
                     }
                     return CompressedGump(areas, {Filled(u"<B>words</B> of a long text ", 65535)});
                   }});
    all.push_back({"0xDD 90 tilings of a sparse picture", [] {
                     std::string tiles;
                     for (int i = 0; i < 90; ++i) {
                       tiles += "{gumppictiled " + std::to_string(i % 10) + " " + std::to_string(i / 10) + " 780 580 " +
                                std::to_string(kSparseArt) + "}";
                     }
                     return CompressedGump(tiles, {});
                   }});
    // Texts far larger than the screen: 32 entries of 1000 + 8i x 1400 pixels naming one line of
    // 30,000 characters (each width wraps the line its own way), and the same 32 alike (1,000 wide).
    for (const bool alike : {false, true}) {
      all.push_back({alike ? "0xDD 32 entries alike of 1000x1400, a 30,000-character line"
                           : "0xDD 32 entries 1000+8i x 1400, a 30,000-character line",
                     [alike] {
                       std::string entries;
                       for (int i = 0; i < 32; ++i) {
                         entries += "{textentry 0 0 " + std::to_string(alike ? 1000 : 1000 + 8 * i) + " 1400 0 " +
                                    std::to_string(i) + " 0}";
                       }
                       return CompressedGump(entries, {Filled(u"words of a long line ", 30000)});
                     }});
    }
    // Forty window-sized entries of as many distinct lines of 3,000 characters.
    all.push_back({"0xDD 40 entries of distinct 3,000-character lines", [] {
                     std::string entries;
                     std::vector<std::u16string> lines;
                     for (int i = 0; i < 40; ++i) {
                       entries += "{textentry 0 0 600 400 0 " + std::to_string(i) + " " + std::to_string(i) + "}";
                       lines.push_back(DistinctLine(i, 3000));
                     }
                     return CompressedGump(entries, lines);
                   }});
    // Nine cropped texts one under the other, of widths 580 + i, naming one line of 60,000 characters.
    all.push_back({"0xDD 9 cropped texts of a 60,000-character line", [] {
                     std::string texts;
                     for (int i = 0; i < 9; ++i) {
                       texts += "{croppedtext 0 " + std::to_string(20 * i) + " " + std::to_string(580 + i) + " 18 0 1}";
                     }
                     return CompressedGump(texts, {u"Title", Filled(u"words of a long line ", 60000)});
                   }});
    // Window-sized entries of 800 x 600 a pixel apart, each naming a distinct line of 3,000
    // characters: 40 of them, and 160 (a message of about 4.7 KB).
    for (const int count : {40, 160}) {
      all.push_back({count == 40 ? "0xDD 40 entries 800x600 a pixel apart, distinct 3,000-character lines"
                                 : "0xDD 160 entries 800x600 a pixel apart, distinct 3,000-character lines",
                     [count] {
                       std::string entries;
                       std::vector<std::u16string> lines;
                       for (int i = 0; i < count; ++i) {
                         entries += "{textentry " + std::to_string(i % 8) + " " + std::to_string(i / 8) + " 800 600 0 " +
                                    std::to_string(i) + " " + std::to_string(i) + "}";
                         lines.push_back(DistinctLine(i, 3000));
                       }
                       return CompressedGump(entries, lines);
                     }});
    }
    return all;
  }();
  return messages;
}

// Lines of 0 to 238 characters, and the texts and entries naming them over the point (100, 100).
Message StackedTextsAndEntries() {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 8; ++i) lines.push_back(Filled(u"word and more ", static_cast<size_t>(34 * i)));
  auto n = [](int v) { return std::to_string(v); };
  std::string layout;
  for (int i = 0; i < 1024; ++i) {
    layout += "{text " + n(i % 32) + " " + n(82 + i / 32 % 18) + " " + n(i % 50) + " " + n(1 + i % 7) + "}";
  }
  for (int i = 0; i < 1024; ++i) {
    const char* size = i % 2 == 0 ? " 640 480 " : " 4096 4096 ";
    layout += "{textentry " + n(i % 40) + " " + n(i / 40 % 60) + size + n(i % 30) + " " + n(i) + " " + n(i % 8) + "}";
  }
  for (int i = 0; i < 1024; ++i) {
    layout += "{textentrylimited " + n(i % 50) + " " + n(i / 50 % 70) + " 640 480 " + n(i % 20) + " " + n(2000 + i) +
              " " + n(i % 8) + " " + n(20 + i % 200) + "}";
  }
  for (int i = 0; i < 512; ++i) {
    layout += "{textentry " + n(i % 64) + " " + n(i / 64) + " 300 300 " + n(i % 9) + " " + n(4000 + i) + " " + n(7 - i % 8) + "}";
  }
  return CompressedGump(layout, lines);
}

size_t HeapHeld() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and mapped ones
}

// Times the message's handling, the window built and first laid out, again and again (closing it
// between runs, untimed); "held MB" is what the window held on the heap.
void TimeArrivals(benchmark::State& state, const Message& message) {
  double held = 0;
  for (auto _ : state) {
    Message work = message;
    const size_t before = HeapHeld();
    (work[0] == 0xB0 ? HandleGenericGump : HandleCompressedGump)(work.data());
    state.PauseTiming();
    held = static_cast<double>(HeapHeld() - before) / (1 << 20);
    DestroyAllGumps();
    FreeDeadGumps();
    state.ResumeTiming();
  }
  state.counters["held MB"] = held;
}


// One hostile message handled: the window built and first laid out.
void BM_HostileMessage(benchmark::State& state) {
  static Setup setup;
  const Hostile& hostile = HostileMessages()[static_cast<size_t>(state.range(0))];
  state.SetLabel(hostile.name);
  TimeArrivals(state, hostile.message());
}
BENCHMARK(BM_HostileMessage)->DenseRange(0, 41)->Unit(benchmark::kMillisecond);

// The first arrival of each hostile message in a fresh process, where nothing is warm (no art, font
// or heap of an earlier message): "first ms" is the first fresh process's thread CPU time, "best ms"
// the least of the runs, "grown MB" the most its resident memory grew.
void BM_HostileFirstArrival(benchmark::State& state) {
  const Hostile& hostile = HostileMessages()[static_cast<size_t>(state.range(0))];
  state.SetLabel(hostile.name);
  Message work;
  freshrun::FreshProcessCase(
      state, "BM_HostileFirstArrival/" + std::to_string(state.range(0)) + "/",
      [&] {
        static Setup setup;
        work = hostile.message();
      },
      [&] { (work[0] == 0xB0 ? HandleGenericGump : HandleCompressedGump)(work.data()); });
}
BENCHMARK(BM_HostileFirstArrival)->DenseRange(0, 41)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

// The window a message opens, clicked at one point for each run: a press and a release.
void ClickEachRun(benchmark::State& state, Message work, int x, int y) {
  (work[0] == 0xB0 ? HandleGenericGump : HandleCompressedGump)(work.data());
  Gump* gump = g_gumpListHead;
  for (auto _ : state) {
    gump->onMouseDown(x, y);
    gump->onMouseUp(x, y);
  }
  DestroyAllGumps();
  FreeDeadGumps();
}

// A click on a hostile window: a press and a release where every element lies.
void BM_HostileClick(benchmark::State& state) {
  static Setup setup;
  const Hostile& hostile = HostileMessages()[static_cast<size_t>(state.range(0))];
  state.SetLabel(hostile.name);
  ClickEachRun(state, hostile.message(), 100, 100);
}
BENCHMARK(BM_HostileClick)->DenseRange(3, 6)->DenseRange(21, 26)->Arg(30)->Arg(31)->Arg(32)->Unit(benchmark::kMillisecond);

// The mouse moved over a hostile window, from one point where every element lies to another: each
// element under the pointer is entered.
void BM_HostileHover(benchmark::State& state) {
  static Setup setup;
  const Hostile& hostile = HostileMessages()[static_cast<size_t>(state.range(0))];
  state.SetLabel(hostile.name);
  Message work = hostile.message();
  (work[0] == 0xB0 ? HandleGenericGump : HandleCompressedGump)(work.data());
  Gump* gump = g_gumpListHead;
  int x = 4;
  for (auto _ : state) {
    x = x == 4 ? 5 : 4;
    gump->onMouseOver(x, 4);
  }
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_HostileHover)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond);

// A key typed into the entry a click on a hostile window made active (the text grows to its limit
// and stays there).
void BM_HostileKey(benchmark::State& state) {
  static Setup setup;
  const Hostile& hostile = HostileMessages()[static_cast<size_t>(state.range(0))];
  state.SetLabel(hostile.name);
  Message work = hostile.message();
  (work[0] == 0xB0 ? HandleGenericGump : HandleCompressedGump)(work.data());
  Gump* gump = g_gumpListHead;
  gump->onMouseDown(100, 100);
  gump->onMouseUp(100, 100);
  for (auto _ : state) gump->onKey('a');
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_HostileKey)->Arg(32)->Unit(benchmark::kMillisecond);

// Many large windows open at once: 1 MB of radios each (the message of case 24, 2,169 bytes). What a
// step costs with them open: the gump under a point outside them (every step's hover and every
// frame's tooltip check), a frame of the gump layer, the server's close of their type (0xBF 0x04)
// and the death screen's close (a reply from each, 0x2C). "held MB" is how much the process's resident
// memory grew as they opened.
enum class ManyWindowsStep { Hover, Frame, Close, Death };

// The windows of `count` such messages, each handled as the loop does (the memory of what the
// handling let go freed at the next safe point); the windows open after them.
int OpenManyWindows(int count) {
  const Message& message = HostileMessages()[24].message();
  for (int i = 0; i < count; ++i) {
    Message work = message;
    HandleCompressedGump(work.data());
    FreeDeadGumps();
  }
  int opened = 0;
  for (Gump* gump = g_gumpListHead; gump; gump = gump->next) opened += gump->isGenericGump();
  return opened;
}

// A game connection whose messages go nowhere, and a screen presented to a capture presenter; the
// frame asks for the gump under the pointer (outside the windows) for its tooltip.
void SetUpWindowsScreen() {
  static Setup setup;
  g_gameSocket = new CGameSock;
  SetGameMessageSink([](std::span<const uint8_t>) {});
  g_gameWindowSize = {800, 600};
  RecreateBackBuffer();
  SetPresenter(std::make_unique<platform::CapturePresenter>());
  g_optDisableMenubar = 1;
  g_optUseToolTips = 1;
  UpdateCursorPosition(790, 590);
  g_gumpLayerSuspended = false;
}

void BM_ManyLargeWindows(benchmark::State& state) {
  static const bool screen = [] {
    SetUpWindowsScreen();
    return true;
  }();
  benchmark::DoNotOptimize(screen);
  g_gumpLayerSuspended = false;
  const auto step = static_cast<ManyWindowsStep>(state.range(0));
  // In the quick run (sanitized, with the tests) a few windows show that the case runs.
  const int count = std::getenv("KZ_BENCH_QUICK") ? 2 : static_cast<int>(state.range(1));
  double held = 0;
  int opened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (step == ManyWindowsStep::Close || step == ManyWindowsStep::Death || !g_gumpListHead) {
      DestroyAllGumps();
      FreeDeadGumps();
      const double before = freshrun::ResidentMB();
      opened = OpenManyWindows(count);
      held = freshrun::ResidentMB() - before;
    }
    state.ResumeTiming();
    switch (step) {
      case ManyWindowsStep::Hover: benchmark::DoNotOptimize(GumpUnderPoint(790, 590, nullptr, false)); break;
      case ManyWindowsStep::Frame: RedrawGumpLayerChanges(nullptr, 0); break;
      case ManyWindowsStep::Close: CloseGenericGumpsOfType(0x555); break;
      case ManyWindowsStep::Death: CloseTransientGumps(); break;
    }
    state.PauseTiming();
    FreeDeadGumps();
    state.ResumeTiming();
  }
  state.counters["held MB"] = held;
  state.counters["windows"] = opened;
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_ManyLargeWindows)
    ->Args({static_cast<int>(ManyWindowsStep::Hover), 80})
    ->Args({static_cast<int>(ManyWindowsStep::Frame), 80})
    ->Args({static_cast<int>(ManyWindowsStep::Close), 80})
    ->Args({static_cast<int>(ManyWindowsStep::Death), 60})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// All a server's windows hold: many windows of one small message each, sent until the server windows
// hold their bound (or their number), each case a window that keeps a screen's picture, a tiled
// picture as large, a small picture, or twenty see-through HTML areas of lines of their own. Each run
// is a fresh process (first and best of the runs): the windows are opened in it, then one step is
// measured: the arrival of one more (refused past the bound), the gump under a point outside them, a
// frame of the gump layer, the whole screen redrawn, the server's close of them all (0xBF 0x04) and
// the death screen's close (a reply from each, 0x2C). BM_ServerWindowsHeld opens them, measured:
// "grown MB" is how much the process's resident memory grew with them all.
struct WindowsCase {
  const char* name;
  int count;
  std::function<Message(int)> message;
};
const std::vector<WindowsCase>& WindowsCases() {
  static const std::vector<WindowsCase> cases = [] {
    std::vector<WindowsCase> all;
    all.push_back({"700 frames 800x600", 700, [](int) { return CompressedGump("{resizepic 0 0 9200 800 600}", {}); }});
    all.push_back({"2000 tiled 640x480", 2000, [](int) { return CompressedGump("{gumppictiled 0 0 640 480 5000}", {}); }});
    all.push_back({"8000 pictures", 8000, [](int) { return CompressedGump("{gumppic 0 0 5000}", {}); }});
    all.push_back({"100 of 20 see-through areas of lines of their own", 100, [](int w) {
                     std::string layout;
                     std::vector<std::u16string> lines;
                     for (int a = 0; a < 20; ++a) {
                       layout += "{htmlgump " + std::to_string(a) + " " + std::to_string(a) + " 560 400 " +
                                 std::to_string(a) + " 0 0}";
                       lines.push_back(Filled(u"many words of a long text ", 2000,
                                              u"window " + std::u16string(1, static_cast<char16_t>(u'A' + w % 26)) +
                                                  u" area " + std::u16string(1, static_cast<char16_t>(u'a' + a))));
                     }
                     return CompressedGump(layout, lines);
                   }});
    return all;
  }();
  return cases;
}

enum class WindowsStep { Arrival, Hover, Frame, Redraw, Close, Death };


// The case's windows opened as the loop would handle their messages (each then freed what it let go at
// the safe point).
void OpenCaseWindows(const WindowsCase& c) {
  const int count = std::getenv("KZ_BENCH_QUICK") ? 2 : c.count;
  for (int i = 0; i < count; ++i) {
    Message work = c.message(i);
    HandleCompressedGump(work.data());
    FreeDeadGumps();
  }
}

void BM_ServerWindowsHeld(benchmark::State& state) {
  const WindowsCase& c = WindowsCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  freshrun::FreshProcessCase(
      state, "BM_ServerWindowsHeld/" + std::to_string(state.range(0)) + "/",
      [&] {
        SetUpWindowsScreen();
        // The first message alone sets up what every window shares (arts, fonts, the layer's tables).
        Message first = c.message(0);
        HandleCompressedGump(first.data());
        DestroyAllGumps();
        FreeDeadGumps();
      },
      [&] { OpenCaseWindows(c); });
}
BENCHMARK(BM_ServerWindowsHeld)->DenseRange(0, 3)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ServerWindowsStep(benchmark::State& state) {
  const WindowsCase& c = WindowsCases()[static_cast<size_t>(state.range(0))];
  const auto step = static_cast<WindowsStep>(state.range(1));
  static const char* const kSteps[] = {"arrival", "hover", "frame", "redraw", "close", "death"};
  state.SetLabel(std::string(c.name) + ": " + kSteps[state.range(1)]);
  Message next;
  freshrun::FreshProcessCase(
      state, "BM_ServerWindowsStep/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)) + "/",
      [&] {
        SetUpWindowsScreen();
        OpenCaseWindows(c);
        next = c.message(c.count);
        // The frame shown before the step: a frame draws what changed since.
        RedrawGumpLayerChanges(nullptr, 0);
      },
      [&] {
        switch (step) {
          case WindowsStep::Arrival: HandleCompressedGump(next.data()); break;
          case WindowsStep::Hover: benchmark::DoNotOptimize(GumpUnderPoint(790, 590, nullptr, false)); break;
          case WindowsStep::Frame: RedrawGumpLayerChanges(nullptr, 0); break;
          case WindowsStep::Redraw: RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true); break;
          case WindowsStep::Close: CloseGenericGumpsOfType(0x555); break;
          case WindowsStep::Death: CloseTransientGumps(); break;
        }
        FreeDeadGumps();
      });
}
BENCHMARK(BM_ServerWindowsStep)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}})
    ->Iterations(freshrun::Runs(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One click on a stack of window-sized text entries (the ordinary window's click is BM_Relayout).
void BM_StackedEntriesClick(benchmark::State& state) {
  static Setup setup;
  const std::string layout = Repeat("{textentry 0 0 600 400 0 1 0}", static_cast<size_t>(state.range(0)));
  auto* gump = new GenericGump(0, 0, layout.data(), layout.size(), kLines, 1, 1);
  for (auto _ : state) {
    gump->onMouseDown(100, 100);
    gump->onMouseUp(100, 100);
  }
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_StackedEntriesClick)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// 8,192 window-sized entries naming line 0, of `length` characters (a 0xDD of about 22 KB).
Message EntriesNamingOneLine(size_t length) {
  std::string layout;
  for (int id = 0; id < kManyElements; ++id) layout += "{textentry 0 0 600 400 5 " + std::to_string(id) + " 0}";
  return CompressedGump(layout, {std::u16string(length, u'w')});
}

// The first click on those entries, each cutting its text to its limit as its editing starts; "grown
// MB" is the heap the click left held.
void BM_FirstClickOnEntriesNamingOneLine(benchmark::State& state) {
  static Setup setup;
  const Message message = EntriesNamingOneLine(static_cast<size_t>(state.range(0)));
  double grown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Message work = message;
    HandleCompressedGump(work.data());
    Gump* gump = g_gumpListHead;
    const size_t before = HeapHeld();
    state.ResumeTiming();
    gump->onMouseDown(100, 100);
    gump->onMouseUp(100, 100);
    state.PauseTiming();
    grown = std::max(grown, static_cast<double>(HeapHeld()) - static_cast<double>(before));
    DestroyAllGumps();
    FreeDeadGumps();
    state.ResumeTiming();
  }
  state.counters["grown MB"] = grown / (1 << 20);
}
BENCHMARK(BM_FirstClickOnEntriesNamingOneLine)->Arg(10)->Arg(60000)->Unit(benchmark::kMillisecond);

// The same first click as the first thing a fresh process does after the window came.
void BM_FirstClickOnEntriesInAFreshProcess(benchmark::State& state) {
  Gump* gump = nullptr;
  freshrun::FreshProcessCase(
      state, "BM_FirstClickOnEntriesInAFreshProcess/",
      [&] {
        static Setup setup;
        Message work = EntriesNamingOneLine(60000);
        HandleCompressedGump(work.data());
        gump = g_gumpListHead;
      },
      [&] {
        gump->onMouseDown(100, 100);
        gump->onMouseUp(100, 100);
      });
}
BENCHMARK(BM_FirstClickOnEntriesInAFreshProcess)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// A click on 4,096 stacked page buttons, each switching the window to the other of two pages, with
// an HTML area over them on each page (8,192 elements): every release after the first meets a page
// the one before it switched to.
void BM_ClickSwitchingPagesOverHtmlAreas(benchmark::State& state) {
  static Setup setup;
  std::string layout;
  for (int i = 0; i < kManyElements / 2; ++i) layout += "{button 0 0 4005 4007 0 " + std::to_string(1 + i % 2) + " 0}";
  layout += "{page 1}" + Repeat("{htmlgump 0 0 600 400 0 1 1}", kManyElements / 4) + "{page 2}" +
            Repeat("{htmlgump 0 0 600 400 1 1 1}", kManyElements / 4);
  ClickEachRun(state, CompressedGump(layout, {u"<B>Page one</B>", u"<I>Page two</I>"}), 10, 10);
}
BENCHMARK(BM_ClickSwitchingPagesOverHtmlAreas)->Unit(benchmark::kMillisecond);

// See-through HTML areas naming one line of 65,535 characters of words: 20 and 60 areas of 560 x 400
// over most of the screen (a message of about 600 bytes for 20), and the 60 with an entry behind them
// naming the same line; and areas that differ: 20 of them naming as many distinct lines of 2,000
// characters, and 20 naming the long line at widths 560 to 579. Each case as the message arrives (in
// this process, and as the first thing a fresh process does), and as a drag step that brings the
// window into view from the screen's corner: the press on its corner, one move of the mouse, and the
// frame drawn after it.
std::u16string WordsLine() { return Filled(u"many words of a long text ", 65535); }

// `count` areas of 560 x 400 a few pixels apart; area i names line `line(i)` and is `wider(i)` pixels
// wider.
std::string SeeThroughAreas(int count, int (*line)(int) = [](int) { return 0; }, int (*wider)(int) = [](int) { return 0; }) {
  std::string areas;
  for (int i = 0; i < count; ++i) {
    areas += "{htmlgump " + std::to_string(i % 5 * 16) + " " + std::to_string(i / 5 % 4 * 12 + i / 20 * 5) + " " +
             std::to_string(560 + wider(i)) + " 400 " + std::to_string(line(i)) + " 0 0}";
  }
  return areas;
}

struct SeeThroughCase {
  const char* name;
  std::string layout;
  std::vector<std::u16string> lines;  // none: the long line alone
};

const std::vector<SeeThroughCase>& SeeThroughCases() {
  static const std::vector<SeeThroughCase> cases = {
      {"20 see-through areas of a 64K-character line", SeeThroughAreas(20), {}},
      {"60 see-through areas of a 64K-character line", SeeThroughAreas(60), {}},
      {"60 see-through areas, an entry behind", "{textentry 0 0 600 400 0 1 0}" + SeeThroughAreas(60), {}},
      {"see-through areas of a 64K-character line at 1,900 places", [] {
         std::string spread;
         for (int i = 0; spread.size() < 60000; ++i) {
           spread += "{htmlgump " + std::to_string(i * 7 % 640 - 300) + " " + std::to_string(i * 13 % 480 - 200) +
                     " 600 400 0 0 0}";
         }
         return spread;
       }(), {}},
      {"20 see-through areas of distinct 2,000-character lines", SeeThroughAreas(20, [](int i) { return i; }), [] {
         std::vector<std::u16string> lines;
         for (int i = 0; i < 20; ++i) lines.push_back(DistinctLine(i, 2000));
         return lines;
       }()},
      {"20 see-through areas of a 64K-character line, 560 to 579 wide",
       SeeThroughAreas(20, [](int) { return 0; }, [](int i) { return i; }), {}},
  };
  return cases;
}

// The message of a case, the window placed at (x, y).
Message SeeThroughMessage(size_t index, int x, int y) {
  const SeeThroughCase& c = SeeThroughCases()[index];
  Message m = CompressedGump(c.layout, c.lines.empty() ? std::vector<std::u16string>{WordsLine()} : c.lines);
  // The position follows the serial and the type id.
  for (int i = 0; i < 4; ++i) {
    m[11 + i] = static_cast<uint8_t>(static_cast<uint32_t>(x) >> (24 - 8 * i));
    m[15 + i] = static_cast<uint8_t>(static_cast<uint32_t>(y) >> (24 - 8 * i));
  }
  return m;
}

// The screen the frames are drawn on.
struct Screen {
  Screen() {
    static Setup setup;
    RecreateBackBuffer();
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    g_gumpLayerSuspended = false;
  }
};

void BM_SeeThroughAreasArrive(benchmark::State& state) {
  static Screen screen;
  const size_t index = static_cast<size_t>(state.range(0));
  state.SetLabel(SeeThroughCases()[index].name);
  TimeArrivals(state, SeeThroughMessage(index, 0, 0));
}
BENCHMARK(BM_SeeThroughAreasArrive)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_SeeThroughAreasFirstArrival(benchmark::State& state) {
  const size_t index = static_cast<size_t>(state.range(0));
  state.SetLabel(SeeThroughCases()[index].name);
  Message work;
  freshrun::FreshProcessCase(
      state, "BM_SeeThroughAreasFirstArrival/" + std::to_string(index) + "/",
      [&] {
        static Screen screen;
        work = SeeThroughMessage(index, 0, 0);
      },
      [&] { HandleCompressedGump(work.data()); });
}
BENCHMARK(BM_SeeThroughAreasFirstArrival)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame drawn whole over such a window once it arrived.
void BM_SeeThroughAreasFrame(benchmark::State& state) {
  static Screen screen;
  const size_t index = static_cast<size_t>(state.range(0));
  state.SetLabel(SeeThroughCases()[index].name);
  Message work = SeeThroughMessage(index, 0, 0);
  HandleCompressedGump(work.data());
  const Rect whole{0, 0, g_backBufferSize.width, g_backBufferSize.height};
  for (auto _ : state) RedrawGumpLayer(whole, false);
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_SeeThroughAreasFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The window at the screen's bottom right corner, its areas' corner 10 x 10 pixels of it seen, and
// the frame drawn; then pressed there and dragged to (40, 30).
constexpr int kCornerX = 790, kCornerY = 590;

GenericGump* OpenAtTheCorner(size_t index) {
  // Dragged, a window of its type would open where it was left.
  ClearGenericGumpPositions();
  Message work = SeeThroughMessage(index, kCornerX, kCornerY);
  HandleCompressedGump(work.data());
  auto* gump = static_cast<GenericGump*>(g_gumpListHead);
  RedrawGumpLayerChanges(nullptr, 0);
  return gump;
}

void DragIntoView(GenericGump* gump) {
  gump->onMouseDown(5, 5);
  gump->onMouseDrag(5 + 40 - kCornerX, 5 + 30 - kCornerY);
  RedrawGumpLayerChanges(nullptr, 0);
}

void BM_SeeThroughAreasDraggedIntoView(benchmark::State& state) {
  static Screen screen;
  const size_t index = static_cast<size_t>(state.range(0));
  state.SetLabel(SeeThroughCases()[index].name);
  for (auto _ : state) {
    state.PauseTiming();
    GenericGump* gump = OpenAtTheCorner(index);
    state.ResumeTiming();
    DragIntoView(gump);
    state.PauseTiming();
    DestroyAllGumps();
    FreeDeadGumps();
    RedrawGumpLayerChanges(nullptr, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SeeThroughAreasDraggedIntoView)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_SeeThroughAreasDraggedIntoViewFirst(benchmark::State& state) {
  const size_t index = static_cast<size_t>(state.range(0));
  state.SetLabel(SeeThroughCases()[index].name);
  GenericGump* gump = nullptr;
  freshrun::FreshProcessCase(
      state, "BM_SeeThroughAreasDraggedIntoViewFirst/" + std::to_string(index) + "/",
      [&] {
        static Screen screen;
        gump = OpenAtTheCorner(index);
      },
      [&] { DragIntoView(gump); });
}
BENCHMARK(BM_SeeThroughAreasDraggedIntoViewFirst)->Arg(0)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Iterations(freshrun::Runs(3))->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame drawn whole over a hostile window that arrived: every window's picture and every HTML
// area's control drawn back to front.
void BM_HostileFrame(benchmark::State& state) {
  static Screen screen;
  const Hostile& hostile = HostileMessages()[static_cast<size_t>(state.range(0))];
  state.SetLabel(hostile.name);
  Message work = hostile.message();
  (work[0] == 0xB0 ? HandleGenericGump : HandleCompressedGump)(work.data());
  const Rect whole{0, 0, g_backBufferSize.width, g_backBufferSize.height};
  for (auto _ : state) RedrawGumpLayer(whole, false);
  DestroyAllGumps();
  FreeDeadGumps();
}
BENCHMARK(BM_HostileFrame)->Arg(13)->Arg(17)->Arg(18)->Arg(27)->Arg(28)->Arg(29)->Unit(benchmark::kMillisecond);

}  // namespace
