/*
 * Checks how a browser command is built from a registered open command and an address, how a
 * command line splits into words, and what the user sees when a launch fails. No browser is
 * started: a spawn hook records each request and gives a chosen answer, and a recorder collects
 * message box texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/spawn.h"
#include "settings/web_links.h"

namespace {

struct CommandCase {
  const char* openCommand;
  const char* url;
  const char* commandLine;
};

TEST(WebLinks, TheCommandIsCutBeforeTheQuotedDocumentArgument) {
  // Everything from the first quoted "%1" on is dropped and the address is appended, so b "%1"
  // "%1" gives "b u". An unquoted %1 is not a cut point and stays in the line.
  const CommandCase cases[] = {
      {"\"C:\\Browser\\run.exe\" -url \"%1\"", "http://a.b/", "\"C:\\Browser\\run.exe\" -url http://a.b/"},
      {"browser -new %1 -x", "http://a.b/", "browser -new %1 -x http://a.b/"},
      {"xdg-open \"%1\"", "https://example.org/x?y=1", "xdg-open https://example.org/x?y=1"},
      {"b \"%1\" \"%1\"", "u", "b u"},
  };
  for (const CommandCase& c : cases) {
    std::string line;
    ASSERT_TRUE(BuildBrowserCommandLine(c.openCommand, c.url, line)) << c.openCommand;
    EXPECT_EQ(line, c.commandLine);
  }
}

TEST(WebLinks, ACommandLineLongerThanTheLimitIsRefused) {
  std::string line = "unchanged";
  std::string url = "http://a/" + std::string(300, 'x');
  EXPECT_FALSE(BuildBrowserCommandLine("xdg-open \"%1\"", url, line));
  EXPECT_EQ(line, "unchanged");
  // The prefix "xdg-open " takes 9 characters, so this address fills the limit exactly; the limit
  // itself is still accepted.
  std::string fits(kBrowserCommandLineMax - std::string("xdg-open ").size(), 'y');
  EXPECT_TRUE(BuildBrowserCommandLine("xdg-open \"%1\"", fits, line));
  EXPECT_EQ(line.size(), kBrowserCommandLineMax);
}

TEST(WebLinks, CommandLinesSplitIntoWordsWithQuotes) {
  EXPECT_EQ(SplitCommandLine("\"C:\\My Browser\\run.exe\"  -url x"),
            (std::vector<std::string>{"C:\\My Browser\\run.exe", "-url", "x"}));
  EXPECT_EQ(SplitCommandLine(""), std::vector<std::string>{});
  // Repeated spaces make no word, but an empty pair of quotes makes an empty one.
  EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
}

class BrowserLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The answer is read at each launch, so a test may set m_answerError after SetUp.
    platform::SetSpawnHook([this](const platform::SpawnRequest& request, platform::SpawnError& error) {
      m_launches.push_back(request);
      error = m_answerError;
      return m_answerError == platform::SpawnError::None ? 4242 : -1;
    });
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { m_boxes.push_back(call.text); });
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they must be gone before it is destroyed.
    platform::SetSpawnHook(nullptr);
    platform::SetMessageBoxRecorder(nullptr);
  }
  std::vector<platform::SpawnRequest> m_launches;
  std::vector<std::string> m_boxes;
  platform::SpawnError m_answerError = platform::SpawnError::None;
};

TEST_F(BrowserLaunchTest, TheBrowserIsStartedWithTheAddressAsOneArgument) {
  EXPECT_EQ(OpenUrl("https://example.org/a b;rm -rf"), 1);
  ASSERT_EQ(m_launches.size(), 1u);
  // Spaces and the semicolon do not split the address; it arrives as a single argument.
  EXPECT_EQ(m_launches[0].arguments, (std::vector<std::string>{"xdg-open", "https://example.org/a b;rm -rf"}));
  EXPECT_EQ(m_launches[0].folder, "");
  EXPECT_TRUE(m_boxes.empty());
  // OpenUrl answers only 1 or 0, while OpenUrlInBrowser passes on the process number from the
  // hook.
  EXPECT_EQ(OpenUrlInBrowser("http://x/", "/tmp"), 4242);
  EXPECT_EQ(m_launches[1].folder, "/tmp");
}

TEST_F(BrowserLaunchTest, AMissingBrowserShowsTheMessage) {
  m_answerError = platform::SpawnError::NotStarted;
  EXPECT_EQ(OpenUrl("http://x/"), 0);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Web browser not found!"});
}

TEST_F(BrowserLaunchTest, ABadFolderShowsNoMessage) {
  m_answerError = platform::SpawnError::BadFolder;
  EXPECT_EQ(OpenUrlInBrowser("http://x/", "/nowhere"), -1);
  EXPECT_TRUE(LastLaunchFailedOnFolder());
  // A folder failure stays silent through OpenUrl too, unlike a browser that did not start.
  EXPECT_EQ(OpenUrl("http://x/"), 0);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(BrowserLaunchTest, AnOverlongAddressStartsNothing) {
  EXPECT_EQ(OpenUrl("http://x/" + std::string(400, 'z')), 0);
  // The length check comes before the spawn, so the hook sees nothing, yet the user still gets one
  // message.
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(m_boxes.size(), 1u);
}

}  // namespace
