// The server's small dialogs as the player and the server see them: the text query (0xAB -> 0xAC),
// the text picker and the item picker (0x7C -> 0x7D), the hue picker (0x95) and signs (0x8B);
// server message 0x2C takes an open query or text picker away without an answer.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "datagen/dataset.h"
#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/scene_graphics.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "gump/gump_manager.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/thumb_gump.h"
#include "platform/dialog.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "shell/main_window.h"
#include "view/cursor.h"
#include "view/gump_art_source.h"
#include "support/base_dir.h"
#include "support/bytes.h"
#include "support/message_writer.h"
#include "windows/picker_gumps.h"
#include "windows/reading_messages.h"
#include "windows/string_query_gump.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::WithLength;
using G = datagen::SceneGraphics;

// Builds a 24-byte 0xAB message. The 0x40000077 and 0x0102 in it are fixed because Answer expects
// the same two values back. The two zero bytes after the message number hold the place of the
// length, which WithLength fills in last, once the size is known.
Bytes Query(uint8_t flags, uint8_t style, uint32_t maximum) {
  Bytes b{0xAB, 0, 0};
  Put32(b, 0x40000077);
  Put16(b, 0x0102);
  // The 5 counts the four letters of "Name" and the zero byte that follows them, so the two must
  // change together.
  Put16(b, 5);
  for (char c : std::string("Name")) b.push_back(uint8_t(c));
  b.push_back(0);
  b.push_back(flags);
  b.push_back(style);
  Put32(b, maximum);
  Put16(b, 0);
  return WithLength(b);
}

// The id of the first entry decides which picker opens: 0 gives the text picker, an item id such
// as 0x0100 the item picker.
struct MenuEntry {
  uint16_t id, hue;
  std::string text;
};
// Builds a 0x7C message. With the default count of -1 the number of entries is written, otherwise
// the given count, whatever the list holds. Unlike the text in Query, these texts carry a length
// byte and no closing zero.
Bytes Menu(const std::vector<MenuEntry>& entries, int count = -1) {
  Bytes b{0x7C, 0, 0};
  Put32(b, 0x40000088);
  Put16(b, 0x0033);
  b.push_back(5);
  for (char c : std::string("Pick!")) b.push_back(uint8_t(c));
  b.push_back(uint8_t(count < 0 ? entries.size() : size_t(count)));
  for (const MenuEntry& e : entries) {
    Put16(b, e.id);
    Put16(b, e.hue);
    // The length is one byte, so a text has to stay within 255 characters for its length and its
    // bytes to agree.
    b.push_back(uint8_t(e.text.size()));
    for (char c : e.text) b.push_back(uint8_t(c));
  }
  return WithLength(b);
}

// 0x7D as the server reads it.
Bytes MenuReply(uint16_t index, uint16_t id, uint16_t hue) {
  // The bytes after 0x7D are the 0x40000088 and 0x0033 that Menu sends, high byte first, so a
  // reply matches only if the picker returns both unchanged.
  Bytes b{0x7D, 0x40, 0x00, 0x00, 0x88, 0x00, 0x33};
  Put16(b, index);
  Put16(b, id);
  Put16(b, hue);
  return b;
}

// Item art widths by item id: a picture 20 rows high.
const std::map<uint16_t, int> kArtWidths = {{0x0100, 40}, {0x0101, 8}, {0x0102, 9}, {0x0103, 30}};

// Gives each test ten sample fonts and item pictures for the ids in kArtWidths. Tests feed server
// messages through handle, reach the window with top, act on it directly and compare what lands in
// sent.
class ServerDialogsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_backBufferSize = {800, 600};
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    // The source hands out pointers into m_arts, and other ids have no picture. Adding an entry to
    // a std::map moves none of the others, so bytes handed out earlier stay where they are.
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Art || entry < kStaticArtBase) return nullptr;
      auto width = kArtWidths.find(uint16_t(entry - kStaticArtBase));
      if (width == kArtWidths.end()) return nullptr;
      std::vector<uint8_t>& art = m_arts[width->first];
      // A picture is encoded at its first request and kept; later requests for the same id get the
      // same bytes.
      if (art.empty()) {
        datagen::AsciiArt picture;
        picture.legend = {{'#', 0x03E0}};
        picture.rows.assign(20, std::string(size_t(width->second), '#'));
        art = datagen::EncodeRleArt(picture);
      }
      length = uint32_t(art.size());
      extra = 0;
      return art.data();
    });
    // Pictures cached under an earlier source would otherwise stand in for the ones served here.
    GetArtCache().clear();
  }
  // The windows go first, while their fonts and art still exist. The art source goes before the
  // fixture does, since it captures this and reads m_arts.
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    // A text picker sets this global, so it is reset to keep a pointer to a freed window out of
    // the next test.
    g_modalGump = nullptr;
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    FreeFonts();
    WorldTest::TearDown();
  }
  // Walks the window list from its head and returns the first window that is a T or derives from
  // it. Null means that none is open, which the tests use to check that a window has closed.
  template <typename T>
  static T* top() {
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
      if (auto* t = dynamic_cast<T*>(g)) return t;
    }
    return nullptr;
  }
  // Presses and releases twice at one point of the window, with the test clock moved on 10 ms in
  // between. The second click may close the window, so callers look it up again with top instead
  // of using g.
  void doubleClick(Gump* g, int x, int y) {
    g->onMouseDown(x, y);
    g->onMouseUp(x, y);
    worldtest::g_now += 10;
    g->onMouseDown(x, y);
    g->onMouseUp(x, y);
  }
  std::map<uint16_t, std::vector<uint8_t>> m_arts;
};

// The expected 0xAC reply. The text length counts the closing zero: "Bob" gives 4, and the whole
// message is 16 bytes.
Bytes Answer(uint8_t result, const std::string& text) {
  Bytes b{0xAC, 0, 0};
  Put32(b, 0x40000077);
  Put16(b, 0x0102);
  b.push_back(result);
  Put16(b, uint16_t(text.size() + 1));
  for (char c : text) b.push_back(uint8_t(c));
  b.push_back(0);
  // Only the low length byte is set, which is enough while the message stays under 256 bytes, that
  // is, for texts of up to 242 characters.
  b[2] = uint8_t(b.size());
  return b;
}

TEST_F(ServerDialogsTest, TheQueryAnswersWithItsTextOrNumber) {
  struct Row {
    const char* name;
    uint8_t flags, style;
    std::string typed;
    int key;  // 13 Enter, 27 Escape
    // Empty means that nothing is sent and the query stays open.
    Bytes expected;
  };
  // The number row shows that the reply is not simply the typed text: "0042" goes out as "42". The
  // two Escape rows differ only in the flag, 1 or 0.
  const std::vector<Row> rows = {
      {"text, Enter", 0, 1, "Bob", 13, Answer(1, "Bob")},
      {"number as decimal text", 0, 2, "0042", 13, Answer(1, "42")},
      {"Escape cancels when allowed", 1, 1, "Bob", 27, Answer(0, "Bob")},
      {"Escape does nothing without the flag", 0, 1, "Bob", 27, {}},
      // A style without an entry field answers with an empty text.
      {"no entry field", 1, 3, "", 13, Answer(1, "")},
  };
  for (const Row& row : rows) {
    sent.clear();
    handle(Query(row.flags, row.style, 100));
    auto* query = top<StringQueryGump>();
    ASSERT_NE(query, nullptr) << row.name;
    EXPECT_EQ(g_currentQueryGump, query) << row.name;
    // Style 3 has no entry field, so there is nothing to focus or type into; the other styles here
    // must have one that takes the keyboard at once.
    if (query->field != nullptr) {
      EXPECT_EQ(g_keyboardFocusGump, query->field) << row.name;
      for (char c : row.typed) query->field->onKey(c);
    } else {
      EXPECT_EQ(row.style, 3) << row.name;
    }
    if (row.key == 13) query->onEnter();
    else query->onEscape();
    if (row.expected.empty()) {
      EXPECT_TRUE(sent.empty()) << row.name;
      EXPECT_TRUE(IsValidObject(query, __FILE__, __LINE__)) << row.name;
      // The query is still open in this case and is closed by hand, so that the next row finds
      // only its own.
      query->destroy();
    } else {
      ASSERT_EQ(sent.size(), 1u) << row.name;
      EXPECT_EQ(sent[0], row.expected) << row.name;
      EXPECT_EQ(top<StringQueryGump>(), nullptr) << row.name;
    }
    FreeDeadGumps();
  }
}

TEST_F(ServerDialogsTest, TheQueryStaysOnARightClickAndGoesSilentlyOnDeath) {
  // Flag 1 is the one that lets Escape cancel, so the query stays here even though cancelling is
  // allowed.
  handle(Query(1, 1, 10));
  auto* query = top<StringQueryGump>();
  ASSERT_NE(query, nullptr);
  query->onRightMouseUp(5, 5);
  CloseTransientGumps();
  EXPECT_EQ(top<StringQueryGump>(), query) << "neither the right button nor a mass close takes it";
  handle(Bytes{0x2C, 0x01});
  EXPECT_EQ(top<StringQueryGump>(), nullptr);
  EXPECT_EQ(g_currentQueryGump, nullptr);
  EXPECT_TRUE(sent.empty()) << "closed without an answer";
}

// With the data set's fonts and pictures the text picker's check boxes stand one below the other:
// each row is as high as its text plus 6, and the data set's text is taller than a box less 6.
TEST_F(ServerDialogsTest, WithTheDataSetsFontsTheTextPickersBoxesDoNotOverlap) {
  // Replaces the sample fonts from SetUp, as the row heights follow from the height of the text.
  LoadFontsFrom(datagen::DataSetAsciiFontBytes());
  const viewtest::GumpFilesSource arts(datagen::SampleGumpArt());
  handle(Menu({{0, 0, "Red"}, {0, 0, "Blue"}, {0, 0, "Green"}}));
  auto* picker = top<StringPickerGump>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->boxes.size(), 3u);
  // Compares each box with the one below it, so three boxes make two pairs. Writing i + 1 on the
  // left avoids subtracting from an unsigned size.
  for (size_t i = 0; i + 1 < picker->boxes.size(); ++i) {
    const ToggleControl* box = picker->boxes[i];
    // A box without height would pass the overlap check whatever its place.
    ASSERT_GT(box->height, 0);
    EXPECT_LE(box->y + box->height, picker->boxes[i + 1]->y) << "box " << i << " reaches into the next";
  }
}

TEST_F(ServerDialogsTest, AFirstEntryWithoutItemMakesAModalTextPicker) {
  // The later entries have ids other than 0, yet the picker is still a text picker, since the
  // first entry decides.
  handle(Menu({{0, 0, "Red"}, {0x0100, 5, "Blue"}, {7, 0, "Green"}}));
  auto* picker = top<StringPickerGump>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(g_modalGump, picker);
  EXPECT_EQ(g_currentQueryGump, picker);
  ASSERT_EQ(picker->boxes.size(), 3u);

  // With no box on, OK sends nothing, puts up a message box and leaves the picker open.
  picker->ok();
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(LiveMessageBoxes().empty()) << "\"Must choose one to continue.\"";
  EXPECT_EQ(top<StringPickerGump>(), picker);

  // The boxes act as radio buttons: one on turns the others off, and the one on stays on.
  for (int i : {0, 2}) {
    // Sets the box and then reports the change, in place of a click. Box 0 is turned on first, so
    // that turning on box 2 has something to turn off.
    picker->boxes[size_t(i)]->on = 1;
    picker->onChildChanged(picker->boxes[size_t(i)]);
  }
  EXPECT_EQ(picker->boxes[0]->on, 0);
  // Turning off the only box that is on is undone by the picker, so a choice once made can be
  // changed but not taken back.
  picker->boxes[2]->on = 0;
  picker->onChildChanged(picker->boxes[2]);
  EXPECT_EQ(picker->boxes[2]->on, 1);
  picker->ok();
  ASSERT_EQ(sent.size(), 1u);
  // The index counts from 1, so box 2 answers 3, together with the id 7 and hue 0 of its entry.
  EXPECT_EQ(sent[0], MenuReply(3, 7, 0));
  EXPECT_EQ(top<StringPickerGump>(), nullptr);
}

TEST_F(ServerDialogsTest, TheTextPickerCancelsWithZerosAndGoesSilentlyOnDeath) {
  handle(Menu({{0, 0, "Red"}}));
  top<StringPickerGump>()->onRightMouseUp(0, 0);
  ASSERT_EQ(sent.size(), 1u);
  // Choices count from 1, so index 0 can stand for no choice.
  EXPECT_EQ(sent[0], MenuReply(0, 0, 0));
  sent.clear();
  handle(Menu({{0, 0, "Red"}}));
  handle(Bytes{0x2C, 0x01});
  EXPECT_EQ(top<StringPickerGump>(), nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ServerDialogsTest, TheItemPickerAnswersTheDoubleClickedPictureOrNone) {
  struct Row {
    const char* name;
    int x;  // in the strip, from its left edge at 40
    Bytes expected;
  };
  // Pictures of widths 40 and 30 from x 40: the first covers 40-79, the second 80-109.
  const std::vector<Row> rows = {
      {"first picture", 45, MenuReply(1, 0x0100, 0x0021)},
      {"second picture", 85, MenuReply(2, 0x0103, 0)},
      {"the gap after the last picture", 150, {}},
  };
  for (const Row& row : rows) {
    sent.clear();
    handle(Menu({{0x0100, 0x0021, "Bolt"}, {0x0103, 0, "Cloth"}}));
    auto* picker = top<ObjPickerGump>();
    ASSERT_NE(picker, nullptr) << row.name;
    // Unlike the text picker, the item picker does not become the modal window.
    EXPECT_NE(g_modalGump, picker) << row.name;
    doubleClick(picker, row.x, 60);
    if (row.expected.empty()) {
      EXPECT_TRUE(sent.empty()) << row.name;
      // A double click in the gap leaves the picker open, so the right button can still close it,
      // this time with the all-zero reply.
      picker->onRightMouseUp(0, 0);
      ASSERT_EQ(sent.size(), 1u) << row.name;
      EXPECT_EQ(sent[0], MenuReply(0, 0, 0)) << "the right button answers none";
    } else {
      ASSERT_EQ(sent.size(), 1u) << row.name;
      EXPECT_EQ(sent[0], row.expected) << row.name;
    }
    EXPECT_EQ(top<ObjPickerGump>(), nullptr) << row.name;
    FreeDeadGumps();
  }
}

// The mouse over the item picker brings the normal cursor back, whatever another window left.
TEST_F(ServerDialogsTest, HoveringTheItemPickerShowsTheNormalCursor) {
  handle(Menu({{0x0100, 0x0021, "Bolt"}, {0x0103, 0, "Cloth"}}));
  auto* picker = top<ObjPickerGump>();
  ASSERT_NE(picker, nullptr);
  // The middle of the picker, in the window coordinates that the mouse override takes.
  int mouse[2] = {picker->x + picker->width / 2, picker->y + picker->height / 2};
  platform::OverrideMouseClientPosition(mouse);
  const bool inWorld = g_inWorld;
  g_inWorld = true;
  ResetCursor(1);  // a direction arrow, as the world shows it
  // Makes sure the arrow really differs from the normal cursor; otherwise the check after
  // UpdateHover would pass without any change.
  ASSERT_NE(GetCursorKind(), kPointerCursorKind);
  UpdateHover();
  EXPECT_EQ(GetCursorKind(), kPointerCursorKind);
  g_inWorld = inWorld;
  platform::OverrideMouseClientPosition(nullptr);
}

// Starts the strip with a picture only 8 or 9 pixels wide, glides one entry right and back again,
// and then picks that picture.
TEST_F(ServerDialogsTest, TheStripGlidesOneEntryEvenForNarrowPictures) {
  for (uint16_t narrow : {uint16_t(0x0101), uint16_t(0x0102)}) {
    handle(Menu({{narrow, 0, "a"}, {0x0100, 0, "b"}, {0x0103, 0, "c"}}));
    auto* picker = top<ObjPickerGump>();
    ASSERT_NE(picker, nullptr);
    picker->scrollRight();
    int frames = 0;
    // The limit of 100 frames turns a glide that never ends into a failed check instead of a
    // hanging test.
    while (picker->scrolling && frames < 100) {
      picker->update();
      ++frames;
    }
    EXPECT_FALSE(picker->scrolling) << "the glide ends for width " << kArtWidths.at(narrow);
    EXPECT_EQ(picker->firstVisible, 1);
    picker->scrollLeft();
    for (frames = 0; picker->scrolling && frames < 100; ++frames) picker->update();
    EXPECT_EQ(picker->firstVisible, 0);
    sent.clear();
    // The strip starts at 40, so 42 lies inside even the 8-pixel picture, which covers 40 to 47.
    // The hit also shows that the strip is back where it began.
    doubleClick(picker, 42, 60);
    ASSERT_EQ(sent.size(), 1u) << "picks are taken once the glide is over";
    EXPECT_EQ(sent[0], MenuReply(1, narrow, 0));
    FreeDeadGumps();
  }
}

TEST_F(ServerDialogsTest, TheHuePickerAndSignsOpenOncePerObject) {
  handle(Bytes{0x95, 0x40, 0x00, 0x00, 0x99, 0x0F, 0xAB, 0x15, 0x17});
  // The same message again must not open a second picker for the object.
  handle(Bytes{0x95, 0x40, 0x00, 0x00, 0x99, 0x0F, 0xAB, 0x15, 0x17});
  int pickers = 0;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) pickers += dynamic_cast<HuePickerGump*>(g) != nullptr;
  EXPECT_EQ(pickers, 1);
  top<HuePickerGump>()->destroy();
  ASSERT_EQ(sent.size(), 1u);
  // Closing the picker without a choice still answers: the serial and 0x0FAB come back as sent,
  // with hue 0x0003 in place of the 0x1517 offered.
  EXPECT_EQ(sent[0], (Bytes{0x95, 0x40, 0x00, 0x00, 0x99, 0x0F, 0xAB, 0x00, 0x03}));

  // The sign message carries this item's serial, so the item is put into the world first.
  Item* post = groundItem(0x40000066, G::kContainer);
  Bytes sign{0x8B, 0, 0};
  Put32(sign, post->serial);
  Put16(sign, 0x0064);
  // The lengths 3 and 5 count the letters of "Inn" and "Rooms" alone; no zero byte follows either
  // text.
  Put16(sign, 3);
  sign.insert(sign.end(), {'I', 'n', 'n'});
  Put16(sign, 5);
  sign.insert(sign.end(), {'R', 'o', 'o', 'm', 's'});
  handle(WithLength(sign));
  handle(WithLength(sign));
  int signs = 0;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) signs += g->isSignGump();
  EXPECT_EQ(signs, 1);
  // Reads the position from the head of the list, so it also relies on the sign standing first
  // there.
  EXPECT_EQ(g_gumpListHead->x, 100);
  EXPECT_EQ(g_gumpListHead->y, 100);
}

}  // namespace

namespace {

// Reads in binary mode, so the \r\n line ends reach the comparison unchanged. A file that cannot
// be opened gives an empty text.
std::string ReadText(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

TEST_F(ServerDialogsTest, TipsAndNoticesKeepTheirNumbersInTheSettingsFile) {
  // The base directory is set and the settings file written before the first tip arrives, so the
  // numbers go into this test's own file.
  testsupport::UseBaseDirectory(m_dir.path());
  datagen::WriteTextFile(m_dir.path(), "kz.cfg", "Sound=on\r\n");
  auto tip = [](uint8_t kind, uint32_t number, const std::string& text) {
    // The fourth byte is the kind: 0 has its number stored as LastTip, 1 as CurrentVer.
    Bytes b{0xA6, 0, 0, kind};
    Put32(b, number);
    Put16(b, uint16_t(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return WithLength(b);
  };
  handle(tip(0, 7, "Walk with\rthe mouse."));
  handle(tip(1, 12, "Notice"));
  // The line already in the file stays as it was, and the new ones follow in the order the
  // messages came.
  EXPECT_EQ(ReadText(m_dir.file("kz.cfg")), "Sound=on\r\nLastTip=7\r\nCurrentVer=12\r\n");
}

// Sends addresses that must be refused: two with other schemes, an http one with a line break
// inside, and an empty one. A message box would show that a start had been tried and failed, so
// none may be recorded.
TEST_F(ServerDialogsTest, OnlyWebAddressesReachTheBrowser) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxRecorder([&](const platform::MessageBoxCall& call) { boxes.push_back(call.text); });
  for (const std::string address : {"javascript:alert(1)", "file:///etc/passwd", "http://a\nb", ""}) {
    Bytes b{0xA5, 0, 0};
    b.insert(b.end(), address.begin(), address.end());
    b.push_back(0);
    handle(WithLength(b));
  }
  // The recorder writes into the local list of boxes, so it is removed before that list goes out
  // of scope.
  platform::SetMessageBoxRecorder(nullptr);
  EXPECT_TRUE(boxes.empty()) << "nothing was started, so no browser was missed";
}

}  // namespace
