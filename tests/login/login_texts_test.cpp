// The login refusal boxes on the sample data set: they show the data set's texts, looked up when
// the refusal arrives (the language is initialised then if start-up has not done it yet).
#include "datagen/cliloc.h"
#include "datagen/dataset.h"
#include "login/login_fixture.h"
#include "l10n/language.h"

namespace {

// Writes the sample data set to the test's directory and delivers refusals, then compares each box
// with the text the data generator holds for that number. The language is shut down before and
// after, so the texts must be loaded by the refusal itself.
class LoginTextsTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ShutdownLanguage();
    ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
    OpenNewMainMenu();
  }
  void TearDown() override {
    ShutdownLanguage();
    LoginTest::TearDown();
  }
  // Widens each byte to one 16-bit unit, which is right for plain ASCII texts. An unknown number
  // gives a marker.
  static std::u16string SampleText(uint32_t number) {
    for (const datagen::ClilocRecord& record : datagen::SampleEnglishTexts())
      if (record.number == number) return std::u16string(record.text.begin(), record.text.end());
    return u"<none>";
  }
};

TEST_F(LoginTextsTest, RefusalBoxesShowTheDataSetsTexts) {
  struct Case {
    uint8_t reason;
    uint32_t cliloc;
  } cases[] = {{0, 3000033}, {1, 3000034}, {2, 3000035}, {3, 3000036}, {5, 1043324},
               {6, 1043325}, {7, 1043326}, {9, 1062849}, {200, 3000037}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Removes the box of the round before, so one box is expected each time.
    DestroyAllGumps();
    OfflineConnection();
    Deliver({0x82, c.reason});
    ASSERT_EQ(LiveMessageBoxes().size(), 1u);
    EXPECT_EQ(LiveMessageBoxes()[0]->text(), SampleText(c.cliloc));
    // Guards against a number missing from the samples.
    EXPECT_NE(SampleText(c.cliloc), u"<none>");
  }
  EXPECT_TRUE(IsLanguageInitialised());
}

TEST_F(LoginTextsTest, ErrorNoticesShowTheDataSetsTexts) {
  struct Case {
    uint8_t code;
    // Code 42 has no text of its own and gets the general one.
    uint32_t cliloc;
  } cases[] = {{2, 3000006}, {5, 3000012}, {6, 3000013}, {7, 3000005}, {10, 3000611}, {42, 3000014}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DestroyAllGumps();
    OfflineConnection();
    Deliver({0x53, c.code});
    ASSERT_EQ(LiveMessageBoxes().size(), 1u);
    EXPECT_EQ(LiveMessageBoxes()[0]->text(), SampleText(c.cliloc));
  }
}

}  // namespace
