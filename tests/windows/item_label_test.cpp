// Item labels from 0xBF 0x10 on a server without property lists: what the two lines say, the free
// text's accented letters as the player reads them, one label per object, and none for an item whose
// container shows no window.
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_manager.h"
#include "l10n/cliloc.h"
#include "settings/features.h"
#include "settings/options.h"
#include "support/message_writer.h"
#include "support/screen_text.h"
#include "view/view_fixture.h"
#include "windows/item_label_gump.h"
#include "world/object_manager.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;

constexpr uint32_t kLabelledItem = 0x40000701, kBox = 0x40000702, kInBox = 0x40000703;
constexpr uint32_t kName = 1020000;

class ItemLabelTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SetCharacterListFlags(0);
  }
  void TearDown() override {
    DestroyAllGumps();
    WorldTest::TearDown();
  }
  // 0xBF 0x10: serial, name id, then the entries as given (the caller ends the list).
  void label(uint32_t serial, const Bytes& entries) {
    Bytes fields;
    Put32(fields, serial);
    Put32(fields, kName);
    fields.insert(fields.end(), entries.begin(), entries.end());
    handle(testsupport::GeneralInfoMessage(0x10, fields));
  }
  static std::vector<ItemLabelGump*> labels() {
    std::vector<ItemLabelGump*> out;
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (g->isItemLabelGump()) out.push_back(static_cast<ItemLabelGump*>(g));
    }
    return out;
  }
};

std::u16string Cliloc(uint32_t id) { return GetCliloc(id); }

TEST_F(ItemLabelTest, TheSecondLineListsWhatTheServerSent) {
  struct Case {
    const char* name;
    Bytes entries;
    std::u16string line;
  };
  Bytes two, eleven, unidentified, freeText, cut;
  Put32(two, 1061000), Put16(two, 5), Put32(two, 1061001), Put16(two, 0xFFFF), Put32(two, 0xFFFFFFFF);
  std::u16string elevenLine = u"[";
  for (uint32_t i = 0; i < 11; ++i) {
    Put32(eleven, 1061000 + i), Put16(eleven, uint16_t(i));
    if (i < 10) elevenLine += (i ? u"/" : u"") + Cliloc(1061000 + i) + u": " + std::u16string(1, char16_t(u'0' + i));
  }
  Put32(eleven, 0xFFFFFFFF);
  elevenLine += u"]";
  Put32(unidentified, 1061000), Put16(unidentified, 3), Put32(unidentified, 0xFFFFFFFC), Put32(unidentified, 1061001);
  Put32(freeText, 0xFFFFFFFD), Put16(freeText, 3), freeText.insert(freeText.end(), {'B', 'o', 'b'}), Put32(freeText, 0xFFFFFFFF);
  // A list the message cuts short shows what arrived.
  Put32(cut, 1061000), Put16(cut, 7), Put32(cut, 1061001);
  const Case cases[] = {
      {"none", {0xFF, 0xFF, 0xFF, 0xFF}, u""},
      {"values and -1", two, u"[" + Cliloc(1061000) + u": 5/" + Cliloc(1061001) + u"]"},
      {"eleven: the first ten", eleven, elevenLine},
      {"unidentified ends the list", unidentified, u"[" + Cliloc(1038000) + u"]"},
      {"free text", freeText, Cliloc(1037009) + u" Bob "},
      {"cut short", cut, u"[" + Cliloc(1061000) + u": 7]"},
  };
  groundItem(kLabelledItem, G::kPile);
  for (const Case& c : cases) {
    label(kLabelledItem, c.entries);
    const auto shown = labels();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0]->nameLine(), Cliloc(kName)) << c.name;
    EXPECT_EQ(shown[0]->propertyLine(), c.line) << c.name;
  }
}

// A server's one-byte free text is Latin-1: "José Muñoz, Jürgen, François" shows the accented
// letters of the data set's font, drawn as the same text from UTF-16 draws them, not the glyphs (or
// the nothing) of U+FFE9 and its kin that a byte widened with its sign would give.
TEST_F(ItemLabelTest, TheFreeTextsAccentedLettersShowAsTheServerSentThem) {
  viewtest::ResetView();
  testsupport::SampleUnicodeFonts fonts(testsupport::SampleUnicodeFonts::Glyphs::DataSet);
  testsupport::PresentedScreen screen;
  const std::string bytes = "Jos\xE9 Mu\xF1oz, J\xFCrgen, Fran\xE7ois";
  const std::u16string wide = u"Jos\u00E9 Mu\u00F1oz, J\u00FCrgen, Fran\u00E7ois";
  std::u16string signExtended;
  for (char c : bytes) signExtended.push_back(static_cast<char16_t>(static_cast<int16_t>(c)));
  for (char16_t accented : {u'\u00E9', u'\u00F1', u'\u00FC', u'\u00E7'}) {
    SetUnicodeFont(g_optBarkFontNumber);
    ASSERT_TRUE(HasUnicodeGlyph(accented)) << "the data set's font draws " << int(accented);
  }
  Item* pile = groundItem(kLabelledItem, G::kPile);
  pile->screenRect = Rect{300, 200, 316, 216};
  Bytes entries;
  Put32(entries, 0xFFFFFFFD), Put16(entries, uint16_t(bytes.size()));
  entries.insert(entries.end(), bytes.begin(), bytes.end());
  Put32(entries, 0xFFFFFFFF);
  label(kLabelledItem, entries);
  const auto shown = labels();
  ASSERT_EQ(shown.size(), 1u);
  screen.take();
  // The second line, in white, 18 rows below the label's top.
  const Gump* l = shown[0];
  const Rect line2{l->x, l->y + 18, l->x + l->width, l->y + l->height};
  const std::u16string lead = Cliloc(1037009) + u" ";
  EXPECT_TRUE(screen.showsWhole(testsupport::UnicodeTextPicture(g_optBarkFontNumber, lead + wide + u" ", 0x7FFF), line2));
  EXPECT_FALSE(
      screen.showsWhole(testsupport::UnicodeTextPicture(g_optBarkFontNumber, lead + signExtended + u" ", 0x7FFF), line2));
}

TEST_F(ItemLabelTest, AnItemInAClosedContainerShowsNoLabel) {
  groundItem(kBox, G::kContainer);
  handle(testsupport::ContainerItemMessage({kInBox, G::kPile, 0, 1, 40, 40, kBox, 0}));
  ASSERT_NE(find(kInBox), nullptr);
  Bytes end;
  Put32(end, 1061000), Put16(end, 1), Put32(end, 0xFFFFFFFF);
  label(kInBox, end);
  EXPECT_TRUE(labels().empty());
  // An unknown serial shows nothing either.
  label(0x40000999, end);
  EXPECT_TRUE(labels().empty());
}

}  // namespace
