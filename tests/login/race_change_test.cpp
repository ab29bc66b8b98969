// The race change editor's message: which editor each race byte opens, and the two replies.
#include <gtest/gtest.h>

#include "gump/choice_list.h"
#include "gump/gump.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "login/race_change.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/message_codec.h"
#include "net/packet_lengths.h"
#include "support/bytes.h"
#include "net/message_budget.h"

namespace {

using testsupport::Bytes;

class RaceChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The span is just a view of the message, so its bytes are copied. The sink holds a pointer to
    // this fixture and must be removed in TearDown before the fixture goes away.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    // Destroying a gump leaves it in memory as dead until FreeDeadGumps runs. The global pointer
    // is cleared last so that the next test does not start with a stale editor.
    DestroyAllGumps();
    FreeDeadGumps();
    g_raceChangeGump = nullptr;
  }
  // Hands 0xBF as the server sends it to the installed handler.
  static void Deliver(Bytes wire) {
    // The length in bytes 1 and 2 is written high byte first, and the handler gets it swapped. The
    // message is taken by value, so the swap does not touch the caller's bytes.
    SwapLengthBytes(wire.data());
    MessageHandler handler = FindMessageHandler(0xBF);
    ASSERT_NE(handler, nullptr);
    const MessageCostMeter meter(wire.data());
    handler(wire.data());
  }
  // Length 7, subcommand 0x2A in bytes 3 and 4, then sex and race.
  static Bytes RaceChange(uint8_t sex, uint8_t race) { return {0xBF, 0, 7, 0, 0x2A, sex, race}; }
  std::vector<Bytes> sent;
};

TEST_F(RaceChangeTest, RaceBytesOpenOneMeaningOfElf) {
  struct Case {
    uint8_t race;
    bool opens;
    int elf;
  };
  // 0 and 1 open the human editor, 2 to 127 the elf editor and 128 upwards none. The limit is
  // where a signed byte turns negative.
  const Case cases[] = {{0, true, 0}, {1, true, 0}, {2, true, 1}, {3, true, 1}, {127, true, 1}, {128, false, 0},
                        {255, false, 0}};
  for (const Case& c : cases) {
    Deliver(RaceChange(1, 0));  // an editor already open is closed in every case
    RaceChangeGump* before = g_raceChangeGump;
    ASSERT_NE(before, nullptr);
    Deliver(RaceChange(0, c.race));
    // The old editor closes even when the race byte opens no new one. The check reads the dead
    // gump, which is why FreeDeadGumps waits until the end of the round.
    EXPECT_FALSE(KZ_IS_VALID(before)) << int(c.race);
    ASSERT_EQ(g_raceChangeGump != nullptr, c.opens) << int(c.race);
    if (c.opens) {
      EXPECT_EQ(g_raceChangeGump->elf, c.elf) << int(c.race);
      EXPECT_EQ(g_raceChangeGump->hairStyle, c.elf ? 12224 : 8251) << "the hair table agrees with the flag";
      EXPECT_EQ(g_raceChangeGump->female, 0);
      EXPECT_EQ(g_gumpListHead, g_raceChangeGump);
    }
    FreeDeadGumps();
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(RaceChangeTest, OnlyAHumanMaleIsOfferedFacialHairAndPanelsOpenTheRacesControls) {
  struct Case {
    uint8_t sex;
    uint8_t race;
    bool facialHair;
  };
  for (const Case& c : {Case{0, 1, true}, Case{1, 1, false}, Case{0, 2, false}}) {
    Deliver(RaceChange(c.sex, c.race));
    RaceChangeGump* editor = g_raceChangeGump;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->beardList->active, c.facialHair);
    EXPECT_EQ(editor->beardLabel->active, c.facialHair);
    EXPECT_EQ(editor->beardColorPanel->active, c.facialHair);
    // Stands in for a click on the hair colour panel, which must bring up the control of the
    // editor's own race.
    editor->onChildChanged(editor->hairColorPanel);
    HueControlGump* hair = c.race == 2 ? editor->elfHairControl : editor->humanHairControl;
    EXPECT_TRUE(hair->active);
    // Enter and Escape leave the editor open; nothing is answered.
    editor->onEnter();
    editor->onEscape();
    EXPECT_EQ(g_raceChangeGump, editor);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(RaceChangeTest, OtherSubcommandsAndShortMessagesAreDropped) {
  // A different subcommand, then the right one without its race byte, then a message that ends
  // inside the subcommand.
  Deliver({0xBF, 0, 7, 0, 0x2B, 0, 1});
  Deliver({0xBF, 0, 6, 0, 0x2A, 0});
  Deliver({0xBF, 0, 4, 0});
  EXPECT_EQ(g_raceChangeGump, nullptr);
}

TEST_F(RaceChangeTest, OkSendsFiveValuesOnce) {
  Deliver(RaceChange(0, 1));
  ASSERT_NE(g_raceChangeGump, nullptr);
  g_raceChangeGump->skinHue = 0x3E9;
  g_raceChangeGump->hairStyle = 0x203B;
  g_raceChangeGump->hairHue = 0x44D;
  g_raceChangeGump->beardStyle = 0x2040;
  g_raceChangeGump->beardHue = 0x450;
  RaceChangeOk();
  // The first call sends the reply and closes the editor, so the second finds none and must send
  // nothing.
  RaceChangeOk();
  ASSERT_EQ(sent.size(), 1u);
  // The hues go out one higher than stored, 0x3E9 as 0x03EA, and the styles unchanged.
  EXPECT_EQ(sent[0], (Bytes{0xBF, 0, 15, 0, 0x2A, 0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x20, 0x40, 0x04, 0x51}));
  EXPECT_EQ(g_raceChangeGump, nullptr);
}

TEST_F(RaceChangeTest, FemaleAndElfRepliesCarryNoFacialHairButItsHue) {
  for (const Bytes& request : {RaceChange(1, 1), RaceChange(0, 2)}) {
    sent.clear();
    Deliver(request);
    ASSERT_NE(g_raceChangeGump, nullptr);
    // Set by hand so that the zeros in bytes 11 and 12 prove the reply drops the style. The hue is
    // read before RaceChangeOk, which closes the editor. Unlike the new-character message, this
    // reply still carries the beard hue plus one.
    g_raceChangeGump->beardStyle = 0x2040;
    const int startHue = g_raceChangeGump->beardHue;
    RaceChangeOk();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][11], 0);
    EXPECT_EQ(sent[0][12], 0);
    EXPECT_EQ(sent[0][13] << 8 | sent[0][14], startHue + 1);
  }
}

TEST_F(RaceChangeTest, ARightClickSendsTheEmptyAnswer) {
  Deliver(RaceChange(0, 1));
  ASSERT_NE(g_raceChangeGump, nullptr);
  g_raceChangeGump->onRightMouseUp(5, 5);
  ASSERT_EQ(sent.size(), 1u);
  // The empty answer is the header and subcommand alone, five bytes, and the editor closes as it
  // does after OK.
  EXPECT_EQ(sent[0], (Bytes{0xBF, 0, 5, 0, 0x2A}));
  EXPECT_EQ(g_raceChangeGump, nullptr);
  g_raceChangeGump = nullptr;
}

}  // namespace
